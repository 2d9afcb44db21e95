# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# The Windows program: how it was built (no Wine needed), then its zip run under Wine.
set(windows_test e2e.test_windows --build-dir ${CMAKE_BINARY_DIR} --viewer $<TARGET_FILE:spirelle>
                 --version ${PROJECT_VERSION}
                 "--objects=$<TARGET_OBJECTS:spirelle_window>")
spirelle_python_test(windows.binary ${windows_test} Binary)
# The documents' names of this build's own tests.
spirelle_python_test(windows.documents scripts.test_documents --build-dir ${CMAKE_BINARY_DIR}
                     --only windows OtherBuildsTests)
# The zip's notices against the program's link.
spirelle_python_test(windows.notices scripts.test_notices windows ${CMAKE_BINARY_DIR}/spirelle.map
                     ${CMAKE_BINARY_DIR}/NOTICES.txt --version ${PROJECT_VERSION}
                     --freeglut ${SPIRELLE_FREEGLUT_DOC})
spirelle_python_test(windows.zip ${windows_test} Zip)
set_tests_properties(windows.zip PROPERTIES TIMEOUT 1800 LABELS e2e)
