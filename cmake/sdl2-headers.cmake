# Gamepads (src/input): SDL's headers at build time, its library loaded at run
# time. A native build and a cross build with a MinGW SDL2 in CMAKE_PREFIX_PATH
# use SDL2's CMake package; a cross build without one may name a folder of SDL2
# headers (VORNFE_SDL2_INCLUDE_DIR, by default Debian's /usr/include/SDL2).
# Only types, constants and function signatures are used from them, which are
# the same on every platform; the one platform-specific header, the build
# configuration, comes from cmake/sdl2-windows instead of the Linux one.
find_package(SDL2 QUIET)
# Whether SDL2::SDL2 can be linked (the virtual-pad tests call SDL directly).
set(VORNFE_SDL2_LIBRARY ON)
if(NOT TARGET SDL2::SDL2)
  if(NOT (CMAKE_CROSSCOMPILING AND WIN32))
    find_package(SDL2 REQUIRED)
  endif()
  set(VORNFE_SDL2_INCLUDE_DIR /usr/include/SDL2 CACHE PATH "SDL2 headers (the folder holding SDL.h) for a cross build")
  if(NOT EXISTS ${VORNFE_SDL2_INCLUDE_DIR}/SDL.h)
    message(FATAL_ERROR "No SDL2 for the cross build: set CMAKE_PREFIX_PATH to a MinGW SDL2, or "
                        "VORNFE_SDL2_INCLUDE_DIR to a folder of SDL2 headers (apt-get install libsdl2-dev)")
  endif()
  # A copy, so the rest of /usr/include never lands on the MinGW include path.
  set(_sdl_copy ${CMAKE_BINARY_DIR}/sdl2-headers)
  file(GLOB _sdl_headers ${VORNFE_SDL2_INCLUDE_DIR}/*.h)
  list(FILTER _sdl_headers EXCLUDE REGEX "/(SDL_config|_real_SDL_config)\\.h$")
  file(COPY ${_sdl_headers} DESTINATION ${_sdl_copy}/SDL2)
  file(COPY ${PROJECT_SOURCE_DIR}/cmake/sdl2-windows/SDL2/SDL_config.h DESTINATION ${_sdl_copy}/SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_sdl_copy}/SDL2)
  set(VORNFE_SDL2_LIBRARY OFF)
  message(STATUS "SDL2: headers from ${VORNFE_SDL2_INCLUDE_DIR} (SDL2.dll is loaded at run time)")
endif()
