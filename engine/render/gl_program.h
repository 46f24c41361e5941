#pragma once
// Internal to engine/render: a linked GLSL program with its uniform locations looked up once.

#include <string>
#include <unordered_map>

namespace vk::engine {

class GlProgram {
 public:
  // Throws std::runtime_error with the driver's log when compiling or linking fails.
  GlProgram(const char* vertexSource, const char* fragmentSource, const char* name);
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  void Use() const;
  // -1 for uniforms the driver optimised away (setting them is then a no-op).
  int Location(const char* uniform);
  unsigned Name() const { return program_; }

 private:
  unsigned program_ = 0;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace vk::engine
