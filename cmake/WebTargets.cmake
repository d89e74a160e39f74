# The two programs of the web build.
#   hollowick.js  the desktop runner for node: headless runs read and write the real file system
#                 (the test suite and the determinism check use it).
#   game.js       the page's game (src/app/web): WebGL 2, touch, sound after the first touch,
#                 the data folder in IndexedDB; content and fonts packed into game.data.
# scripts/web puts game.* together with the page (web/) into build/web/.
# The renderer is the same GL ES one as the page's (drawing needs a browser, though).
add_executable(hollowick ${HW_APP_SOURCES} src/app/web/WebShaderSource.cpp)
target_link_libraries(hollowick PRIVATE hw_game hw_warnings SDL2::SDL2 PkgConfig::STB)
target_compile_definitions(hollowick PRIVATE HW_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
target_link_options(hollowick PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1 -sUSE_WEBGL2=1)

# The page's runner replaces the desktop's frame loop; everything else of the runner is shared.
set(HW_WEB_APP_SOURCES ${HW_APP_SOURCES})
list(FILTER HW_WEB_APP_SOURCES EXCLUDE REGEX "/(Main|DesktopRunner)\\.cpp$")
file(GLOB HW_WEB_OWN_SOURCES CONFIGURE_DEPENDS src/app/web/*.cpp)
set(HW_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
file(GLOB_RECURSE HW_WEB_CONTENT CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")
add_executable(game ${HW_WEB_APP_SOURCES} ${HW_WEB_OWN_SOURCES})
target_link_libraries(game PRIVATE hw_game hw_warnings SDL2::SDL2 PkgConfig::STB)
target_include_directories(game PRIVATE src)
target_compile_definitions(game PRIVATE HW_CONTENT_DIR="/content")
set(HW_WEB_PRELOAD "--preload-file ${PROJECT_SOURCE_DIR}/content@/content")
foreach(font IN LISTS HW_WEB_FONTS)
  string(APPEND HW_WEB_PRELOAD " --preload-file ${font}@${font}")
endforeach()
target_link_options(game PRIVATE
  -sENVIRONMENT=web -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain]" -sINVOKE_RUN=0
  "SHELL:${HW_WEB_PRELOAD}"
  "SHELL:--post-js ${PROJECT_SOURCE_DIR}/src/app/web/Page.js")
set_property(TARGET game APPEND PROPERTY LINK_DEPENDS ${HW_WEB_CONTENT} "${PROJECT_SOURCE_DIR}/src/app/web/Page.js")

# The test suite runs under node on the real file system, like hollowick.js (tests/ defines it
# later, hence the deferred call).
function(hw_web_node_tests)
  if(TARGET hw_tests)
    target_link_options(hw_tests PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL hw_web_node_tests)
