# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# The web: web/glut.cpp is the GLUT the viewer calls, its window the page's canvas, and
# web/gl_layer.cpp the OpenGL 1.1 and GLU, drawn with WebGL; both are built on Emscripten's
# public interface alone. The page is a static folder that any web server can serve, laid out
# by cmake --install.

# Every program is linked with Emscripten's warnings as errors (a library that reaches into its
# internals, say), and with none of its JavaScript libraries but those named: never its GLUT.
add_link_options(-Werror -sAUTO_JS_LIBRARIES=0)
# The program that draws white points, which the layer and the measuring floor share.
add_library(spirelle_web_points STATIC web/point_program.cpp)
target_include_directories(spirelle_web_points PUBLIC web)
spirelle_warnings(spirelle_web_points)
# GLUT: the window, its events and the frames; the rules of the input, which the unit tests
# check, in a library of their own (spirelle_page_input). Its header comes before Emscripten's.
add_library(spirelle_web_glut STATIC web/glut.cpp)
target_include_directories(spirelle_web_glut PUBLIC web/include web)
target_link_libraries(spirelle_web_glut PUBLIC spirelle_page_input)
# The context asks for no WebGL extension; Emscripten's code that would enable a dozen at
# start-up, each a wait for the GPU process (about 180 ms of the main thread here), is left out.
target_link_options(spirelle_web_glut INTERFACE -lGL -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0)
spirelle_warnings(spirelle_web_glut)
add_library(spirelle_web_gl STATIC web/gl_layer.cpp)
target_link_libraries(spirelle_web_gl PRIVATE spirelle_web_points PUBLIC spirelle_web_glut)
# Its matrices are products in single precision, each operation rounded.
target_compile_options(spirelle_web_gl PRIVATE -ffp-contract=off)
spirelle_warnings(spirelle_web_gl)
add_library(GLUT::GLUT ALIAS spirelle_web_glut)
foreach(name OpenGL::GLU OpenGL::GL)
  add_library(${name} ALIAS spirelle_web_gl)
endforeach()

# The batch loops vectorise to WebAssembly's 128-bit SIMD, with the same bits as scalar code.
set(SPIRELLE_NUMERICS_FLAGS -msimd128)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# A program for the page, with the web's own GLUT and OpenGL, and an exit() that ends the
# program as a process ends (web/glut.cpp).
function(spirelle_program target)
  # No eval and no new Function, which the page's policy forbids. The map of the program's
  # functions' names beside it is for the check below; asking for it changes only the short
  # names that Emscripten gives the program's imports.
  target_link_options(${target} PRIVATE -sEXIT_RUNTIME=1 -sDYNAMIC_EXECUTION=0 -Wl,--wrap=exit
                      --emit-symbol-map)
  # An OpenGL call that web/gl_layer.cpp lacks would link to Emscripten's WebGL function of
  # that name and bypass the layer: the program would import it. That fails the build.
  add_custom_command(TARGET ${target} POST_BUILD VERBATIM COMMAND sh -c
    "${Python3_EXECUTABLE} \"$0\" \"$1\" \"$2\" || { rm -f \"$3\"; exit 1; }"
    ${PROJECT_SOURCE_DIR}/cmake/web_gl_calls.py
    $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.wasm
    $<TARGET_FILE:${target}>.symbols $<TARGET_FILE:${target}>)
endfunction()

macro(spirelle_install)
  # The notices of what the program holds, made from its link's inputs, which wasm-ld lists
  # (--trace) and cmake/notices.py keeps as it runs the link; neither changes the program.
  target_link_options(spirelle PRIVATE -Wl,--trace)
  set_property(TARGET spirelle PROPERTY RULE_LAUNCH_LINK
               "${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/notices.py record spirelle.inputs --")
  add_custom_command(TARGET spirelle POST_BUILD VERBATIM
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/notices.py write web
            spirelle.inputs NOTICES.txt --version ${PROJECT_VERSION}
            --emscripten ${EMSCRIPTEN_ROOT_PATH})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/NOTICES.txt DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES web/index.html web/page.js web/page.css web/manifest.webmanifest DESTINATION .)
  install(FILES data/icons/spirelle-48.png DESTINATION . RENAME favicon.png)
  install(FILES data/icons/spirelle-192.png DESTINATION . RENAME icon-192.png)
  install(FILES data/icons/spirelle-512.png DESTINATION . RENAME icon-512.png)
  install(FILES $<TARGET_FILE:spirelle> $<TARGET_FILE_DIR:spirelle>/spirelle.wasm DESTINATION .)
  # The offline cache's worker, named after a digest of the files it caches.
  install(CODE "
    set(digests \"\")
    foreach(file index.html page.js page.css manifest.webmanifest spirelle.js spirelle.wasm)
      file(SHA256 \"\${CMAKE_INSTALL_PREFIX}/\${file}\" digest)
      string(APPEND digests \${digest})
    endforeach()
    string(SHA256 digest \"\${digests}\")
    string(SUBSTRING \${digest} 0 16 SPIRELLE_BUILD_ID)
    configure_file(\"${PROJECT_SOURCE_DIR}/web/service_worker.js.in\"
                   \"\${CMAKE_INSTALL_PREFIX}/service_worker.js\" @ONLY)
  ")
  # The page as one archive for a static host: cpack makes spirelle-VERSION-web.zip.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME spirelle-${PROJECT_VERSION}-web)
  include(CPack)
endmacro()
