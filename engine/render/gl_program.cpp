/*
 * Builds a GLSL program from two sources and caches its uniform locations. Compile turns each
 * source into a shader, and the constructor links the pair or throws with the driver's log. The
 * calls go to the current GL context, so one must be current from construction to destruction.
 */
#include "engine/render/gl_program.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <vector>

namespace vk::engine {

namespace {
GLuint Compile(GLenum kind, const char* source, const char* name) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character, so the message ends properly even when the driver has no log.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader '") + name + "' does not compile: " + log.data());
  }
  return shader;
}
}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource, const char* name) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
  GLuint fs = 0;
  try {
    fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
  } catch (...) {
    // The vertex shader has no owner yet and would leak if the fragment shader failed.
    glDeleteShader(vs);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
    glGetProgramInfoLog(program_, static_cast<GLsizei>(log.size()), nullptr, log.data());
    // The destructor does not run after this throw, so the program is deleted here.
    glDeleteProgram(program_);
    program_ = 0;
    throw std::runtime_error(std::string("shader '") + name + "' does not link: " + log.data());
  }
}

GlProgram::~GlProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

void GlProgram::Use() const { glUseProgram(program_); }

int GlProgram::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  int location = glGetUniformLocation(program_, uniform);
  // A location of -1 is cached too, so a missing uniform is asked for once.
  locations_.emplace(uniform, location);
  return location;
}

}  // namespace vk::engine
