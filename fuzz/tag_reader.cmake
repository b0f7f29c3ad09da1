# fuzz_tag_reader: the program's tag reader (src/tags, Qt Core only) over
# TagLib built from Debian's source with the same instrumentation, so that
# the sanitizers and the coverage reach into TagLib's parsers.
set(TARVO_TAGLIB_SOURCE_DIR ${CMAKE_BINARY_DIR}/taglib-src CACHE PATH "TagLib source for fuzz_tag_reader")
if(NOT EXISTS ${TARVO_TAGLIB_SOURCE_DIR}/taglib/CMakeLists.txt)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/taglib_source.sh ${TARVO_TAGLIB_SOURCE_DIR})
endif()
if(NOT EXISTS ${TARVO_TAGLIB_SOURCE_DIR}/taglib/CMakeLists.txt)
  message(WARNING "No TagLib source in ${TARVO_TAGLIB_SOURCE_DIR}: fuzz_tag_reader is left out")
  return()
endif()

set(BUILD_SHARED_LIBS OFF)
set(BUILD_BINDINGS OFF CACHE BOOL "" FORCE)
set(BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
add_subdirectory(${TARVO_TAGLIB_SOURCE_DIR} taglib EXCLUDE_FROM_ALL)
# TagLib 1.13 casts a frame's text encoding byte to its encoding enum before
# checking it; neither GCC (Debian's build) nor clang assume an enum's range
# unless told to (-fstrict-enums), so that check alone stays off in TagLib.
target_compile_options(tag PRIVATE
  -fsanitize=fuzzer-no-link,${_sanitizers} -fno-sanitize=enum -fno-sanitize-recover=all
  -fno-omit-frame-pointer -w)

# TagLib's headers lie in a folder per format; the program includes them flat.
file(GLOB_RECURSE _taglib_headers ${TARVO_TAGLIB_SOURCE_DIR}/taglib/*.h)
set(_taglib_include_dirs ${CMAKE_CURRENT_BINARY_DIR}/taglib)
foreach(header ${_taglib_headers})
  get_filename_component(dir ${header} DIRECTORY)
  list(APPEND _taglib_include_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES _taglib_include_dirs)

# fuzz_tag_writer: the editor's save over the same sources, read back.
set(_tag_sources
  ${CMAKE_SOURCE_DIR}/src/tags/id3_codec.cpp ${CMAKE_SOURCE_DIR}/src/tags/id3_file.cpp
  ${CMAKE_SOURCE_DIR}/src/tags/other_tags.cpp ${CMAKE_SOURCE_DIR}/src/tags/tag_types.cpp
  ${CMAKE_SOURCE_DIR}/src/tags/taglib_files.cpp ${CMAKE_SOURCE_DIR}/src/tags/tag_save.cpp
  ${CMAKE_SOURCE_DIR}/src/tags/container_tags.cpp
  ${CMAKE_SOURCE_DIR}/src/tags/tag_fields.cpp ${CMAKE_SOURCE_DIR}/src/tags/tag_stream.cpp
  ${CMAKE_SOURCE_DIR}/src/tags/audio_digest.cpp ${CMAKE_SOURCE_DIR}/src/tags/scratch_copies.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/native_path.cpp ${CMAKE_SOURCE_DIR}/src/platform/windows1252.cpp)
foreach(name tag_reader tag_writer)
  add_executable(fuzz_${name} ${name}_fuzzer.cpp fuzz_file.h ${_tag_sources})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${_taglib_include_dirs})
  target_compile_definitions(fuzz_${name} PRIVATE TAGLIB_STATIC)
  target_compile_options(fuzz_${name} PRIVATE
    -fsanitize=fuzzer,${_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,${_sanitizers})
  target_link_libraries(fuzz_${name} PRIVATE tag Qt6::Core)
  add_dependencies(fuzzers fuzz_${name})
endforeach()
