# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# The page's tests: the page built for tests, served on localhost, in headless Chromium, in
# WebKitGTK's MiniBrowser and in Firefox.

# The page's program with hooks that read and set the view state.
add_executable(spirelle_page_probe e2e/view_text.cpp e2e/state_report.cpp e2e/view_setter.cpp)
target_link_libraries(spirelle_page_probe PRIVATE spirelle_window spirelle_star_field_gl
                                                  spirelle_heap)
target_link_options(spirelle_page_probe PRIVATE -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall
                                                -Wl,--wrap=glBegin)
spirelle_program(spirelle_page_probe)
spirelle_warnings(spirelle_page_probe)

# The page under test, served on localhost from the build's own folder, where web.site
# installs it (scripts/build-web.sh lays out build-web/ for serving).
set(web_site ${CMAKE_BINARY_DIR}/site)
# The desktop's test build draws the frames the canvas must match; given by whoever configures
# (scripts/build-web.sh --test), and without it that test fails, saying so.
set(SPIRELLE_DESKTOP_PROBE "" CACHE FILEPATH
    "The desktop viewer's test build, whose frames the page's must equal")
set(SPIRELLE_DESKTOP_SPY "" CACHE FILEPATH
    "The desktop build's GL spy, preloaded into its test build")
set(desktop_reference)
if(SPIRELLE_DESKTOP_PROBE)
  set(desktop_reference --desktop-probe ${SPIRELLE_DESKTOP_PROBE}
                        --desktop-spy ${SPIRELLE_DESKTOP_SPY})
endif()
# Firefox is driven by puppeteer-core from npm, which scripts/build-web.sh installs there.
set(SPIRELLE_PUPPETEER ${CMAKE_BINARY_DIR}/npm/node_modules/puppeteer-core CACHE PATH
    "puppeteer-core's folder, for the tests in Firefox")
# The page's tests in one engine: the test classes of tests/e2e/test_web.py for it.
function(spirelle_web_test name tests)
  spirelle_python_test(${name} e2e.test_web --site ${web_site}
                       --probe $<TARGET_FILE:spirelle_page_probe> ${desktop_reference}
                       --puppeteer ${SPIRELLE_PUPPETEER} ${tests})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS e2e FIXTURES_REQUIRED web_site
                                          RESOURCE_LOCK browser)
endfunction()
spirelle_web_test(web.page Page)
spirelle_web_test(web.webkit WebKitPage)
spirelle_web_test(web.firefox FirefoxPage)
# The zip's notices against the program's link.
spirelle_python_test(web.notices scripts.test_notices web ${CMAKE_BINARY_DIR}/spirelle.inputs
                     ${CMAKE_BINARY_DIR}/NOTICES.txt --version ${PROJECT_VERSION}
                     --emscripten ${EMSCRIPTEN_ROOT_PATH})
# The documents' names of this build's own tests.
spirelle_python_test(web.documents scripts.test_documents --build-dir ${CMAKE_BINARY_DIR}
                     --only web OtherBuildsTests)
# The page under test is the one just built: laid out again before the page test runs.
add_test(NAME web.site COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR}
                               --prefix ${web_site})
set_tests_properties(web.site PROPERTIES FIXTURES_SETUP web_site)
