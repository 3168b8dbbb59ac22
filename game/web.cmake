# The browser build's two programs, from the same game and engine:
#   vexwings.js/.wasm        the page's program, its frames called by the browser
#                            (web_main.cpp); its resources, gathered into res-web/, are
#                            packed per screen scale by tools/web/make_site.py;
#   vexwings-node.js         the command-line binary (main.cpp) for node, reading
#                            and writing the machine's own files: headless runs
#                            whose dumps must match the native binary's.
set(VEX_WEB_RES_DIR ${CMAKE_BINARY_DIR}/res-web)
# What the page never shows stays out of the pack, and the pictures are
# recompressed losslessly (tools/web/gather_res.py).
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/res-web.stamp
  COMMAND ${VEX_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/gather_res.py ${VEX_RES_DIR}
          ${VEX_WEB_RES_DIR} --stamp ${CMAKE_BINARY_DIR}/res-web.stamp
  DEPENDS vex_assets vex_level_data ${PROJECT_SOURCE_DIR}/tools/web/gather_res.py
  COMMENT "Gathering the resources the page loads"
  VERBATIM)
add_custom_target(vex_web_res DEPENDS ${CMAKE_BINARY_DIR}/res-web.stamp)

set(VEX_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -fwasm-exceptions
    -sEXPORTED_RUNTIME_METHODS=[UTF8ToString,FS])

add_executable(vexwings web_main.cpp)
target_link_libraries(vexwings PRIVATE vex_game vex_engine_sdl)
target_link_options(vexwings PRIVATE ${VEX_WEB_LINK} -sENVIRONMENT=web -lidbfs.js
  -sFORCE_FILESYSTEM=1 -sMAX_WEBGL_VERSION=2
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_vex_dump_state,_vex_step,_vex_fetch_answered,_vex_touch])
set_target_properties(vexwings PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(vexwings vex_web_res)

add_executable(vexwings-node main.cpp)
target_link_libraries(vexwings-node PRIVATE vex_game vex_engine_sdl)
target_link_options(vexwings-node PRIVATE ${VEX_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1
  -sEXIT_RUNTIME=1 -sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_vex_fetch_answered])
set_target_properties(vexwings-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(vexwings-node vex_assets vex_level_data)
