# The layer check, run by ctest (tests/layers): every quoted include of a library's sources and of the
# headers of its folder must name a folder the library may see, that is its own or one of a library it
# links (directly or not). So dependencies point down only: engine never includes game, game never
# includes server or content, and inside a layer a module sees only what it links (render does not
# include physics). Folders that are no library (content/generator) may be included from their own
# layer only. And SDL, GL, OpenAL and curl stay inside engine/: no game or content file includes their
# headers or names their types, and no engine header the game includes (directly or through other engine
# headers) does either.
#
#   cmake -DVK_ROOT=<source root> -DVK_MANIFEST=<build>/layers.manifest -P cmake/VkLayers.cmake
#
# The manifest is written at configure time (vk_check_build): one line per library,
#   <target>|<folder>|<folders it may include from, comma-separated>|<its sources, comma-separated>
# A header belongs to the library whose source of the same name it declares, else to the folder's first
# library. Exits with an error listing every include that points where it may not.

cmake_minimum_required(VERSION 3.25)

if(NOT VK_ROOT OR NOT VK_MANIFEST)
  message(FATAL_ERROR "usage: cmake -DVK_ROOT=<source root> -DVK_MANIFEST=<manifest> -P VkLayers.cmake")
endif()
file(STRINGS "${VK_MANIFEST}" entries)
set(layers engine game content server)

set(claimed "")
set(problems "")
set(platform_regex "^[ \t]*#[ \t]*include[ \t]*<(SDL|SDL2/|epoxy/|GL/|AL/|curl/)[^>]*>")
# Platform types named in code: a forward declaration needs no include, so the include rule alone would
# let `union SDL_Event;` through. Comments are left out (they may name what a void* holds).
set(platform_type_regex
  "(^|[^A-Za-z0-9_])(SDL_[A-Za-z0-9_]+|ALC?(uint|int|enum|float|boolean|sizei|device|context)|CURLM?|CURLcode|GL(uint|int|enum|sizei|float|boolean))([^A-Za-z0-9_]|$)")
# Appends to `out` "<file> ... names <type>" for each platform type file `f` names outside comments.
function(vk_platform_types f what out)
  file(STRINGS "${VK_ROOT}/${f}" lines REGEX "SDL_|AL|CURL|GL")
  set(found "${${out}}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(NOT code MATCHES "^[ \t]*#" AND code MATCHES "${platform_type_regex}")
      list(APPEND found "${what} names ${CMAKE_MATCH_2} (only engine/ may)")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
set(game_side_engine_headers "")
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" fields "${entry}")
  list(LENGTH fields n)
  if(NOT n EQUAL 4)
    message(FATAL_ERROR "${VK_MANIFEST}: malformed line: ${entry}")
  endif()
  list(GET fields 0 target)
  list(GET fields 1 dir)
  list(GET fields 2 allowed)
  list(GET fields 3 files)
  string(REPLACE "," ";" allowed "${allowed}")
  string(REPLACE "," ";" files "${files}")

  # The folder's headers: those whose .cpp is in this library, and the rest for the first library.
  file(GLOB headers RELATIVE "${VK_ROOT}" "${VK_ROOT}/${dir}/*.h")
  foreach(h IN LISTS headers)
    string(REGEX REPLACE "\\.h$" ".cpp" twin "${h}")
    if(twin IN_LIST files OR (NOT EXISTS "${VK_ROOT}/${twin}" AND NOT h IN_LIST claimed))
      list(APPEND files "${h}")
      list(APPEND claimed "${h}")
    endif()
  endforeach()

  string(REGEX MATCH "^[^/]+" own_layer "${dir}")
  foreach(f IN LISTS files)
    if(NOT EXISTS "${VK_ROOT}/${f}")
      continue()
    endif()
    if(NOT own_layer STREQUAL "engine")
      file(STRINGS "${VK_ROOT}/${f}" platform REGEX "${platform_regex}")
      foreach(line IN LISTS platform)
        string(STRIP "${line}" line)
        list(APPEND problems "${f} (${target}) uses the platform directly: ${line} (only engine/ may)")
      endforeach()
      vk_platform_types("${f}" "${f} (${target})" problems)
    endif()
    file(STRINGS "${VK_ROOT}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(inc "${CMAKE_MATCH_1}")
      if(NOT own_layer STREQUAL "engine" AND inc MATCHES "^engine/" AND NOT inc IN_LIST game_side_engine_headers)
        list(APPEND game_side_engine_headers "${inc}")
        set(via_${inc} "${f}")
      endif()
      string(REGEX MATCH "^[^/]+" inc_layer "${inc}")
      if(NOT inc_layer IN_LIST layers OR NOT inc MATCHES "/")
        continue()
      endif()
      get_filename_component(inc_dir "${inc}" DIRECTORY)
      if(inc_dir IN_LIST allowed)
        continue()
      endif()
      # A folder that is no library of the manifest: its own layer may use it.
      string(FIND "${entries}" "|${inc_dir}|" as_library)
      if(as_library EQUAL -1 AND inc_layer STREQUAL own_layer)
        continue()
      endif()
      list(APPEND problems "${f} (${target}) includes ${inc}")
    endforeach()
  endforeach()
endforeach()

# The engine headers the game sees, followed through the engine's own includes.
set(todo ${game_side_engine_headers})
while(todo)
  list(POP_FRONT todo h)
  if(NOT EXISTS "${VK_ROOT}/${h}")
    continue()
  endif()
  file(STRINGS "${VK_ROOT}/${h}" platform REGEX "${platform_regex}")
  foreach(line IN LISTS platform)
    string(STRIP "${line}" line)
    list(APPEND problems "${h}, which the game includes (from ${via_${h}}), includes ${line}")
  endforeach()
  vk_platform_types("${h}" "${h}, which the game includes (from ${via_${h}})," problems)
  file(STRINGS "${VK_ROOT}/${h}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"engine/")
  foreach(line IN LISTS lines)
    if(line MATCHES "\"(engine/[^\"]+)\"" AND NOT CMAKE_MATCH_1 IN_LIST game_side_engine_headers)
      list(APPEND game_side_engine_headers "${CMAKE_MATCH_1}")
      list(APPEND todo "${CMAKE_MATCH_1}")
      set(via_${CMAKE_MATCH_1} "${via_${h}}")
    endif()
  endforeach()
endwhile()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that point where their library may not look (link the library that owns "
    "the header, or move the code down a layer):\n  ${text}")
endif()
list(LENGTH entries count)
message(STATUS "layers: the includes of ${count} libraries point down only")
