# The content generator `vellimorsk-content` and the build steps that run it. Every content folder
# (content/maps, content/cars, content/audio, ...) builds its code into a library and calls
#
#   vk_content_group(<group> LIBRARY <target> FUNCTION <C++ function> HEADER <header from the source root>
#                    [PARTS <part>...] [INPUTS <files>...] [PART_INPUTS <pattern with @PART@>...]
#                    [INSTALL_DIRS <folders of the packed folder>...])
#
# which links the library into the generator, lists the function as the sub-command <group> and adds one
# build step per part (or one for the whole group). A step reruns only when its group's library, the
# glTF writer or its inputs change, so groups and parts run in parallel and unchanged ones are skipped.
# The function takes vk::content::GroupArgs (content/generator/content_group.h).

if(VK_FUZZ)
  return()
endif()

add_executable(vellimorsk-content "${CMAKE_SOURCE_DIR}/content/generator/main.cpp")
target_include_directories(vellimorsk-content PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/content")
# Generation runs in every build, the sanitizer one too: keep it fast there.
target_compile_options(vellimorsk-content PRIVATE -O2)
install(TARGETS vellimorsk-content RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# In a tree built for checking (sanitizers, or no optimisation) the generator would drive the built-in
# ghosts' races at that tree's pace. There it takes the libraries where a headless race spends its time
# as optimised, unsanitised copies of their objects instead: linked straight into the generator they
# win over the checking tree's archives, whose members are then never pulled in. The rest stays as the
# tree built it. Floating point is the same at every optimisation level here (no fast-math, no FMA
# contraction without -march), so the ghosts and medal times come out byte for byte as in a release tree.
set(VK_CONTENT_FAST_LIBRARIES vk_engine_core vk_engine_scene vk_engine_physics vk_engine_render vk_game_car
    CACHE STRING "Libraries the generator takes optimised in a sanitizer or Debug tree")
set(_vk_content_fast OFF)
if(VK_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(_vk_content_fast ON)
endif()

# Run once every folder is in (deferred): the libraries' sources and settings are known by then.
function(_vk_content_fast_objects)
  foreach(lib IN LISTS VK_CONTENT_FAST_LIBRARIES)
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(dir ${lib} SOURCE_DIR)
    get_target_property(sources ${lib} SOURCES)
    list(TRANSFORM sources PREPEND "${dir}/" REGEX "^[^/$]")
    add_library(${lib}_fast OBJECT EXCLUDE_FROM_ALL ${sources})
    # What the library compiles with, its dependencies' usage requirements included (read in its own
    # context: the imported targets of its folder are not seen from here), minus the sanitizers, then
    # optimisation that outranks the tree's.
    set(_sanitizers "^-f(no-)?sanitize|^-fno-omit-frame-pointer$")
    set_target_properties(${lib}_fast PROPERTIES
      INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>"
      COMPILE_DEFINITIONS "$<TARGET_PROPERTY:${lib},COMPILE_DEFINITIONS>"
      COMPILE_OPTIONS "$<FILTER:$<TARGET_PROPERTY:${lib},COMPILE_OPTIONS>,EXCLUDE,${_sanitizers}>;-O2;-g0;-fno-sanitize=all")
    get_target_property(deps ${lib} MANUALLY_ADDED_DEPENDENCIES)
    if(deps)
      add_dependencies(${lib}_fast ${deps})
    endif()
    target_sources(vellimorsk-content PRIVATE $<TARGET_OBJECTS:${lib}_fast>)
  endforeach()
endfunction()
if(_vk_content_fast)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _vk_content_fast_objects)
endif()

# The table of groups, filled at generate time from what every folder registered.
set(_vk_cg "$<TARGET_PROPERTY:vellimorsk-content,VK_CONTENT_HEADERS>")
set(_vk_ce "$<TARGET_PROPERTY:vellimorsk-content,VK_CONTENT_ENTRIES>")
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/content/content_groups_headers.inc"
  CONTENT "$<$<BOOL:${_vk_cg}>:#include \"$<JOIN:${_vk_cg},\"\n#include \">\"\n>")
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/content/content_groups_table.inc"
  CONTENT "$<$<BOOL:${_vk_ce}>:VK_CONTENT_GROUP($<JOIN:${_vk_ce},)\nVK_CONTENT_GROUP(>)\n>")
unset(_vk_cg)
unset(_vk_ce)

function(vk_content_group group)
  cmake_parse_arguments(A "" "LIBRARY;FUNCTION;HEADER" "PARTS;INPUTS;PART_INPUTS;INSTALL_DIRS" ${ARGN})
  if(NOT A_LIBRARY OR NOT A_FUNCTION OR NOT A_HEADER)
    message(FATAL_ERROR "vk_content_group(${group}) needs LIBRARY, FUNCTION and HEADER")
  endif()
  target_link_libraries(vellimorsk-content PRIVATE ${A_LIBRARY})
  set_property(TARGET vellimorsk-content APPEND PROPERTY VK_CONTENT_HEADERS "${A_HEADER}")
  set_property(TARGET vellimorsk-content APPEND PROPERTY VK_CONTENT_ENTRIES "${group},${A_FUNCTION}")

  set(_code "$<TARGET_FILE:${A_LIBRARY}>")
  if(TARGET vk_content_gltf)
    list(APPEND _code "$<TARGET_FILE:vk_content_gltf>")
  endif()
  set(_parts ${A_PARTS})
  if(NOT _parts)
    set(_parts "-")
  endif()
  set(_stamps "")
  foreach(_part IN LISTS _parts)
    set(_stamp "${CMAKE_BINARY_DIR}/content/stamps/${group}-${_part}.stamp")
    set(_inputs ${A_INPUTS})
    set(_part_arg "")
    if(NOT _part STREQUAL "-")
      set(_part_arg --part ${_part})
      foreach(_pattern IN LISTS A_PART_INPUTS)
        string(REPLACE "@PART@" "${_part}" _file "${_pattern}")
        list(APPEND _inputs "${_file}")
      endforeach()
    endif()
    add_custom_command(OUTPUT "${_stamp}"
      COMMAND vellimorsk-content ${group} --out "${VK_PACKED_BUILD_DIR}" --data "${CMAKE_SOURCE_DIR}/data"
              ${_part_arg} --stamp "${_stamp}"
      DEPENDS ${_code} ${_inputs}
      COMMENT "Generating content: ${group} ${_part}"
      VERBATIM)
    list(APPEND _stamps "${_stamp}")
  endforeach()
  add_custom_target(vk_content_${group}_run ALL DEPENDS ${_stamps})
  add_dependencies(vk_content_${group}_run vellimorsk-content)
  foreach(_dir IN LISTS A_INSTALL_DIRS)
    install(DIRECTORY "${VK_PACKED_BUILD_DIR}/${_dir}" DESTINATION "${VK_PACKED_INSTALL_DIR}")
  endforeach()
endfunction()
