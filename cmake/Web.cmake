# The browser build: the same engine, game and data as the desktop, with the web platform backend
# (HTML5 events, WebGL 2, OpenAL on Web Audio, IDBFS) in place of SDL. One page, index.html, with
# booster.js, booster.wasm and booster.data beside it, a manifest, icons and a service worker; no
# threads, so any static file server will do.
set(BOOSTER_WEB_BULLET_PREFIX "" CACHE PATH "Bullet built for the web (tools/web/build-bullet.sh prints it)")
if(NOT EXISTS "${BOOSTER_WEB_BULLET_PREFIX}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "BOOSTER_WEB_BULLET_PREFIX must name a Bullet built by tools/web/build-bullet.sh")
endif()
# The header-only libraries come from Debian's packages; only their own folders are put on the
# include path (all of /usr/include would bring the host's C library in).
set(web_headers ${CMAKE_BINARY_DIR}/host-headers)
foreach(lib nlohmann glm)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing (tools/install-deps.sh installs it)")
  endif()
  file(MAKE_DIRECTORY ${web_headers})
  file(CREATE_LINK /usr/include/${lib} ${web_headers}/${lib} SYMBOLIC)
endforeach()

# Exceptions are used (the JSON reader, the save reader); wasm's own exception handling is far
# smaller and faster than the JavaScript-based kind.
add_compile_options(-fwasm-exceptions)
# Coroutines come through the compat header, on <experimental/coroutine> here.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

add_library(web_bullet INTERFACE)
target_include_directories(web_bullet SYSTEM INTERFACE "${BOOSTER_WEB_BULLET_PREFIX}/include/bullet")
target_link_libraries(web_bullet INTERFACE "${BOOSTER_WEB_BULLET_PREFIX}/lib/libBulletDynamics.a"
                      "${BOOSTER_WEB_BULLET_PREFIX}/lib/libBulletCollision.a" "${BOOSTER_WEB_BULLET_PREFIX}/lib/libLinearMath.a")

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
add_library(engine OBJECT ${ENGINE_SOURCES})
booster_layer_root(engine PUBLIC engine)
target_include_directories(engine SYSTEM PUBLIC ${web_headers})
target_link_libraries(engine PRIVATE web_bullet)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS src/game/*.cpp)
add_library(game OBJECT ${GAME_SOURCES} src/empty.cpp)
booster_layer_root(game INTERFACE engine game)
booster_game_layers(game)
target_link_libraries(game PUBLIC engine)

# The GL renderer, OpenAL, the local and null services, the pieces both platforms share (common/:
# the vibration pattern player, the debug overlay's text) and the web backend; no SDL.
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/src/platform/sdl/")
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/src/platform/net/") # libcurl: the page fetches instead
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/src/platform/PlatformFactory.cpp$")
add_library(platform OBJECT ${PLATFORM_SOURCES} src/empty.cpp)
booster_layer_root(platform PUBLIC engine platform)
target_include_directories(platform SYSTEM PRIVATE /usr/include/stb)
target_link_libraries(platform PUBLIC engine)

file(GLOB_RECURSE APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main.cpp ${CMAKE_SOURCE_DIR}/src/app/WebMain.cpp)
add_library(app OBJECT ${APP_SOURCES} src/empty.cpp)
target_include_directories(app PUBLIC src)
target_link_libraries(app PUBLIC engine)

set(web_dir ${CMAKE_SOURCE_DIR}/src/platform/web)
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
add_executable(booster src/app/WebMain.cpp)
set_target_properties(booster PROPERTIES SUFFIX .js)
target_link_libraries(booster PRIVATE app engine game platform web_bullet)
target_compile_definitions(booster PRIVATE BOOSTER_VERSION="${PROJECT_VERSION}")
target_link_options(booster PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_booster_state,_booster_page_hide,_booster_pointer_cancel,_booster_locate,_booster_write_failed
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sFORCE_FILESYSTEM=1
  -sFETCH=1
  -lopenal -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${font}@${font}"
  "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--js-library ${web_dir}/library.js")
set_property(TARGET booster APPEND PROPERTY LINK_DEPENDS ${web_dir}/pre.js ${web_dir}/library.js)
# The page, its manifest, icons and service worker beside the game, with the version stamped and
# the compressed copies the server sends (tools/web/finish-build.mjs).
find_program(NODE node REQUIRED)
add_custom_command(TARGET booster POST_BUILD
  COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/tools/web/finish-build.mjs ${CMAKE_BINARY_DIR} ${web_dir})
file(GLOB web_page_files CONFIGURE_DEPENDS ${web_dir}/index.html ${web_dir}/sw.js ${web_dir}/manifest.webmanifest
     ${web_dir}/icons/* ${CMAKE_SOURCE_DIR}/tools/web/finish-build.mjs)
set_property(TARGET booster APPEND PROPERTY LINK_DEPENDS ${web_page_files})
file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET booster APPEND PROPERTY LINK_DEPENDS ${data_files})

# booster-verify.js: the leaderboard server's verifier for runs recorded in a browser, the same
# flight code compiled to WebAssembly and run by Node.js (reading the data folder from disk).
add_executable(booster-verify src/server/Flight.cpp src/server/web/VerifyMain.cpp)
set_target_properties(booster-verify PROPERTIES SUFFIX .js)
booster_layer_root(booster-verify PRIVATE engine game platform server)
target_link_libraries(booster-verify PRIVATE engine game platform web_bullet)
target_compile_definitions(booster-verify PRIVATE BOOSTER_VERSION="${PROJECT_VERSION}")
target_link_options(booster-verify PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=1 -lopenal
                    # Node.js has fetch(), which this emscripten would take for reading a file: compile at once instead.
                    -sWASM_ASYNC_COMPILATION=0)
