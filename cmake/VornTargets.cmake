# Source selection shared by every target: platform files are picked by their name so that
# functions never fill with #ifdefs. FooPosix.cpp / FooGlx.cpp / FooEgl.cpp build on Linux,
# FooWin32.cpp / FooWgl.cpp on Windows.
function(vorn_platform_filter out)
  set(result)
  foreach(f IN LISTS ARGN)
    get_filename_component(name ${f} NAME_WE)
    if(WIN32)
      if(name MATCHES "(Posix|Glx|Egl|X11)$")
        continue()
      endif()
    else()
      if(name MATCHES "(Win32|Wgl)$")
        continue()
      endif()
    endif()
    list(APPEND result ${f})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Four-character codes are written as multi-character literals (first character in the top byte).
set(VORN_PRODUCT_FLAGS -fno-exceptions -fno-rtti -Wall -Wextra -Wno-multichar)
if(VORN_WERROR)
  list(APPEND VORN_PRODUCT_FLAGS -Werror)
endif()

# The sources of a subsystem folder: vorn_folder_sources(out target dir FOLDERS concern...
# [ELSEWHERE folder...]). Each concern folder is listed so that moving one shows in the
# subsystem's own line; a source file outside the listed folders stops the configure step
# instead of dropping silently out of the build. "." names the subsystem folder itself. Files in
# the ELSEWHERE folders are accounted for but built by other targets. Platform files are
# filtered out.
function(vorn_folder_sources out target dir)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "FOLDERS;ELSEWHERE")
  set(sources)
  foreach(folder IN LISTS arg_FOLDERS)
    set(path ${CMAKE_SOURCE_DIR}/${dir})
    if(NOT folder STREQUAL ".")
      string(APPEND path /${folder})
    endif()
    file(GLOB found CONFIGURE_DEPENDS ${path}/*.cpp ${path}/*.h)
    list(APPEND sources ${found})
  endforeach()
  set(elsewhere)
  foreach(folder IN LISTS arg_ELSEWHERE)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/${folder}/*.h)
    list(APPEND elsewhere ${found})
  endforeach()
  file(GLOB_RECURSE everything CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  foreach(f IN LISTS everything)
    if(NOT f IN_LIST sources AND NOT f IN_LIST elsewhere)
      message(FATAL_ERROR "${f} lies in no folder that ${target} lists")
    endif()
  endforeach()
  vorn_platform_filter(sources ${sources})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# One static library per subsystem: vorn_library(target dir FOLDERS concern... DEPS lib...).
# A subsystem with no sources yet makes no target.
function(vorn_library target dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FOLDERS;DEPS")
  vorn_folder_sources(sources ${target} ${dir} FOLDERS ${arg_FOLDERS})
  set(has_cpp FALSE)
  foreach(f IN LISTS sources)
    if(f MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${VORN_PRODUCT_FLAGS})
  foreach(dep IN LISTS arg_DEPS)
    if(TARGET ${dep})
      target_link_libraries(${target} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()

# The demo application's concern folders. demo/shell/ holds the window-system shells, which the
# viewer programs compile themselves.
set(VORN_DEMO_FOLDERS . resources drawables scene viewer)
set(VORN_DEMO_SHELL_FOLDERS shell)

# The demo sources compiled for one back end: vorn_demo_library(target backendHeader
# backendLibrary). The back-end classes are plain classes picked when a program is built, so
# every back end gets its own demo library: backendHeader (a path from the source root) declares
# Renderer, DrawState and TextureSet, and backendLibrary defines them and gRenderer. Called where
# each back end is defined, and by the tests for their recording back end.
function(vorn_demo_library target backendHeader backendLibrary)
  vorn_folder_sources(sources ${target} demo FOLDERS ${VORN_DEMO_FOLDERS} ELSEWHERE ${VORN_DEMO_SHELL_FOLDERS})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${VORN_PRODUCT_FLAGS})
  # Public: every file that includes a demo header includes the back end's header with it.
  target_compile_definitions(${target} PUBLIC VORN_BACKEND_HEADER="${backendHeader}")
  target_link_libraries(${target} PUBLIC ${backendLibrary} vorn_vector vorn_renderer vorn_base)
endfunction()

# Every vorn library that exists, for tests and benchmarks.
function(vorn_existing_libraries out)
  set(result)
  foreach(lib vorn_compiler vorn_vector vorn_renderer vorn_base)
    if(TARGET ${lib})
      list(APPEND result ${lib})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
