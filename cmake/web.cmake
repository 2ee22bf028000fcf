# The browser page: the game as WebGL2 + WebAssembly in one folder (index.html, .js, .wasm and the
# .data package of the content and the font). CMakeLists.txt reads this file only under
# emscripten's toolchain, so the native build never sees a line of it.
#   emcmake cmake -S . -B build/web-cmake -G Ninja && ninja -C build/web-cmake   (or tools/play-web)

# The page brings its own platform (engine/**/*_web.cpp with the GL and OpenAL backends); tests and
# benchmarks stay native.
set(RECESS_WINDOW OFF)
set(RECESS_TESTS OFF)
set(RECESS_BENCH OFF)
set(RECESS_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Folder the page is written to")

# Debian's em++ runs its JavaScript optimizers under node without telling it where Debian keeps
# node's modules; the link sets that itself, so a plain `ninja` works from any shell.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# emscripten's libc++ has only <experimental/coroutine> (time/coro_shim.h), and its clang says so
# at every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# The page is built at -O2: -Os would make its code a quarter smaller to download (0.6 MB
# compressed instead of 0.8) but every frame about ten times slower (tools/bench-web), and -O3 is
# bigger again for no measurable gain in the frame.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# EM_ASM blocks name their arguments $0, $1, ...
add_compile_options(-Wno-dollar-in-identifier-extension)

# Header-only system packages reach em++ through a folder of links of their own: /usr/include on
# its search path would put the desktop's C library in front of emscripten's.
set(RECESS_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${RECESS_WEB_INCLUDE})
foreach(dir nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "the page needs the headers in /usr/include/${dir} (see tools/setup)")
  endif()
  if(NOT EXISTS ${RECESS_WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${RECESS_WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()
# The toolchain confines package searches to emscripten's sysroot; the JSON package's own config
# still gives the version check, and its include folder is swapped for the links above.
if(NOT nlohmann_json_DIR)
  set(nlohmann_json_DIR /usr/share/cmake/nlohmann_json)
endif()

# In the page's file system the packaged files sit at short fixed paths, whatever the checkout.
set(RECESS_WEB_CONTENT /content)
set(RECESS_WEB_FONTS /fonts)

# Called once the game's targets exist: adds the page's platform library and turns `recess` into
# the page.
function(recess_web_page)
  get_filename_component(fontName ${RECESS_FONT} NAME)
  set(RECESS_WEB_FONT ${RECESS_WEB_FONTS}/${fontName})
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${RECESS_WEB_INCLUDE})
  target_include_directories(recess_engine SYSTEM PUBLIC ${RECESS_WEB_INCLUDE})
  set_property(TARGET recess_engine PROPERTY COMPILE_DEFINITIONS RECESS_FONT_PATH="${RECESS_WEB_FONT}")
  set_property(TARGET recess_engine PROPERTY INTERFACE_COMPILE_DEFINITIONS RECESS_FONT_PATH="${RECESS_WEB_FONT}")
  set_property(TARGET recess_game PROPERTY COMPILE_DEFINITIONS RECESS_CONTENT_DIR="${RECESS_WEB_CONTENT}")
  set_property(TARGET recess_game PROPERTY INTERFACE_COMPILE_DEFINITIONS RECESS_CONTENT_DIR="${RECESS_WEB_CONTENT}")

  # The desktop window and its offscreen context are GLFW and EGL; the page host replaces both.
  set(platform ${ENGINE_ALL})
  list(FILTER platform INCLUDE REGEX "_(openal|gl|web)\\.cpp$")
  list(FILTER platform EXCLUDE REGEX "/offscreen_gl\\.cpp$")
  add_library(recess_web STATIC ${platform})
  target_link_libraries(recess_web PUBLIC recess_engine)
  target_link_libraries(recess PRIVATE recess_web)

  # The package carries the font cut to the characters the text renderer draws (the rest of its
  # glyphs were a quarter of the download and never reach the screen).
  set(webFont ${CMAKE_BINARY_DIR}/web-font/${fontName})
  find_program(RECESS_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  add_custom_command(OUTPUT ${webFont}
    COMMAND ${RECESS_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/web_font.py ${RECESS_FONT} ${webFont}
    DEPENDS ${RECESS_FONT} ${CMAKE_SOURCE_DIR}/tools/web_font.py ${CMAKE_SOURCE_DIR}/engine/ui/font.cpp
    COMMENT "Cutting the page's font")
  add_custom_target(recess_web_font DEPENDS ${webFont})
  add_dependencies(recess recess_web_font)

  set(shell ${CMAKE_SOURCE_DIR}/web/shell.html)
  set_target_properties(recess PROPERTIES
    OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${RECESS_WEB_OUT}
    LINK_DEPENDS "${shell};${webFont}")
  # The renderer speaks GL ES 3.0, which is WebGL2 exactly. The prebuilt library cache is frozen,
  # so only built-in libraries are named here (no -sUSE_* ports); that also rules out GLFW's
  # page backend, which knows neither the device pixel ratio nor touches (the page host uses
  # html5.h instead).
  target_link_options(recess PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
    -lopenal -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sMINIFY_HTML=0
    -sEXPORTED_RUNTIME_METHODS=ccall
    --shell-file ${shell}
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@${RECESS_WEB_CONTENT}"
    "SHELL:--exclude-file *.cpp" "SHELL:--exclude-file *.h"
    "SHELL:--preload-file ${webFont}@${RECESS_WEB_FONT}")
  # The package is rebuilt when a content file changes, not only when the code does.
  file(GLOB_RECURSE contentFiles CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  list(FILTER contentFiles EXCLUDE REGEX "\\.(cpp|h)$")
  set_property(TARGET recess APPEND PROPERTY LINK_DEPENDS ${contentFiles})
endfunction()
