# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Windows: a 32-bit console program, cross-built with mingw-w64 (cmake/i686-w64-mingw32.cmake),
# with freeglut linked statically, shipped as a zip of the program, its README, its licence and
# the notices of what it holds.
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
# freeglut built as a static library, so that the program needs no DLL of its own; its licence
# and changelog are installed beside it (scripts/build-windows.sh).
find_package(FreeGLUT CONFIG REQUIRED)
add_library(GLUT::GLUT ALIAS FreeGLUT::freeglut_static)
find_path(SPIRELLE_FREEGLUT_DOC COPYING PATH_SUFFIXES share/doc/freeglut REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# 32-bit x86 compilers default to x87 maths, whose 80-bit intermediates the fast star
# arithmetic cannot rely on (it falls back to the plain formulas there); with SSE2 every
# double operation rounds to double, as on x86-64.
add_compile_options(-msse2 -mfpmath=sse)
# No build time in the program's header, so that the same sources make the same program.
add_link_options(LINKER:--no-insert-timestamp)

function(spirelle_program target)
endfunction()

macro(spirelle_install)
  # The icon and version information that Explorer shows, and the manifest by which Windows
  # knows the program follows the system's dots per inch, compiled in by windres.
  enable_language(RC)
  set(SPIRELLE_ICON ${PROJECT_SOURCE_DIR}/data/icons/spirelle.ico)
  set(SPIRELLE_MANIFEST ${PROJECT_SOURCE_DIR}/data/windows/spirelle.manifest)
  configure_file(data/windows/spirelle.rc.in spirelle.rc @ONLY)
  target_sources(spirelle PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/spirelle.rc)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/spirelle.rc PROPERTIES
                              OBJECT_DEPENDS "${SPIRELLE_ICON};${SPIRELLE_MANIFEST}")

  # The notices of what the program holds, made from the map of its link (cmake/notices.py),
  # which leaves the program as it is.
  target_link_options(spirelle PRIVATE -Wl,-Map=spirelle.map)
  add_custom_command(TARGET spirelle POST_BUILD VERBATIM
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/notices.py write windows
            spirelle.map NOTICES.txt --version ${PROJECT_VERSION} --freeglut ${SPIRELLE_FREEGLUT_DOC})

  # Everything in one folder, as a zip is unpacked; text files with Windows line ends.
  configure_file(data/windows/README.txt README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt COPYONLY)
  install(TARGETS spirelle RUNTIME DESTINATION .)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
                ${CMAKE_CURRENT_BINARY_DIR}/NOTICES.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME spirelle-${PROJECT_VERSION}-win32)
  include(CPack)
endmacro()
