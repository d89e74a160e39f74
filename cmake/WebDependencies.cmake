# The browser build (emcmake cmake, driven by scripts/web): the libraries the desktop finds through
# pkg-config and CMake packages, here as imported targets of the same names. SDL2, Bullet and
# Recast/Detour are Debian's sources built for WebAssembly into HW_WEB_DEPS; the header-only GLM,
# nlohmann-json and stb are Debian's headers, reached through a folder of links so that the host's
# /usr/include (glibc's headers) never enters the include path.
set(HW_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Where scripts/web installed SDL2, Bullet and Recast/Detour")
if(NOT EXISTS "${HW_WEB_DEPS}/lib/libSDL2.a" OR NOT EXISTS "${HW_WEB_DEPS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "No web builds of SDL2 and Bullet in ${HW_WEB_DEPS}: run scripts/web, which makes them")
endif()

# Exceptions carry the content loaders' errors; tail calls carry the coroutines' symmetric transfer.
add_compile_options(-fexceptions -mtail-call)
# The coroutine types come from std::experimental (see the shim below); clang 14 says so each time.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# EM_ASM names its arguments $0, $1…
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-dollar-in-identifier-extension>)
add_link_options(-fexceptions -mtail-call)
# emscripten's libc++ 13 lacks <coroutine>, std::bit_cast and float std::to_chars: small shims.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/src/platform/compat/web")
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/src/platform/compat/LibcxxCompat.h")
# No sanitizers, no benchmarks (Google Benchmark has no web build here), no fuzzers.
set(HW_SANITIZE OFF CACHE BOOL "" FORCE)
set(HW_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(HW_BUILD_FUZZERS OFF CACHE BOOL "" FORCE)

set(HW_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${HW_WEB_HEADERS}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "No /usr/include/${dir}: install Debian's headers (scripts/setup)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${HW_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${HW_WEB_HEADERS}"
  INTERFACE_INCLUDE_DIRECTORIES "${HW_WEB_HEADERS}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${HW_WEB_HEADERS}")

# The desktop links Debian's compiled libstb; here its implementations compile from the headers.
add_library(hw_web_stb STATIC "${PROJECT_SOURCE_DIR}/src/app/web/StbImplementation.c")
target_include_directories(hw_web_stb SYSTEM PUBLIC "${HW_WEB_HEADERS}" "${HW_WEB_HEADERS}/stb")
add_library(PkgConfig::STB ALIAS hw_web_stb)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${HW_WEB_DEPS}/include/bullet"
  INTERFACE_LINK_LIBRARIES "${HW_WEB_DEPS}/lib/libBulletDynamics.a;${HW_WEB_DEPS}/lib/libBulletCollision.a;${HW_WEB_DEPS}/lib/libLinearMath.a")

if(EXISTS "${HW_WEB_DEPS}/lib/libDetour.a")
  add_library(PkgConfig::RECAST INTERFACE IMPORTED)
  set_target_properties(PkgConfig::RECAST PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${HW_WEB_DEPS}/include/recastnavigation"
    INTERFACE_LINK_LIBRARIES "${HW_WEB_DEPS}/lib/libDetourCrowd.a;${HW_WEB_DEPS}/lib/libDetour.a;${HW_WEB_DEPS}/lib/libRecast.a")
endif()

add_library(SDL2::SDL2 INTERFACE IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${HW_WEB_DEPS}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${HW_WEB_DEPS}/lib/libSDL2.a")

# No threads in the web build: nothing to link (the scene loader parses in the frame instead).
add_library(Threads::Threads INTERFACE IMPORTED)

# GoogleTest from Debian's sources, built like the game.
if(HW_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  # find_package(GTest) in tests/ finds these targets through a package file of its own.
  file(WRITE "${CMAKE_BINARY_DIR}/web-gtest/GTestConfig.cmake" "# GoogleTest's targets exist already\n")
  set(GTest_DIR "${CMAKE_BINARY_DIR}/web-gtest" CACHE PATH "" FORCE)
endif()

# Programs run under node: its fetch would try to load the wasm over the network.
set(HW_WEB_NODE node --no-experimental-fetch --stack-size=4000)
set(CMAKE_CROSSCOMPILING_EMULATOR "${HW_WEB_NODE}")
