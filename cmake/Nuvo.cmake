# Shared helpers for the project's libraries and tests.

set(NUVO_PCH_CORE
    <QString> <QStringList> <QVariant> <QDate> <QDateTime> <QList> <QHash>
    <memory> <optional> <functional> <vector>)
set(NUVO_PCH_HEADERS ${NUVO_PCH_CORE} <QSqlDatabase> <QSqlQuery> <QSqlError> <QSqlRecord>)

set(NUVO_PCH_WIDGETS <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QLayout>)

# Tables of cases leave trailing fields at their defaults on purpose.
set(NUVO_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

# nuvo_library(name [CORE|WIDGETS] SOURCES ... LIBS ...)
# CORE: plain code over Qt Core (and Sql through LIBS): rules never see a widget header.
function(nuvo_library name)
  cmake_parse_arguments(ARG "CORE;WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${NUVO_WARNINGS})
  if(ARG_CORE)
    target_precompile_headers(${name} PRIVATE ${NUVO_PCH_CORE})
  elseif(ARG_WIDGETS)
    target_precompile_headers(${name} PRIVATE ${NUVO_PCH_HEADERS} ${NUVO_PCH_WIDGETS})
  else()
    target_precompile_headers(${name} PRIVATE ${NUVO_PCH_HEADERS})
  endif()
endfunction()

# nuvo_test(name [DATABASE] SOURCES ... LIBS ...)
# A DATABASE test runs twice: once on SQLite and once on PostgreSQL.
function(nuvo_test name)
  cmake_parse_arguments(ARG "DATABASE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE nuvo_testsupport ${ARG_LIBS} GTest::gtest)
  target_compile_options(${name} PRIVATE ${NUVO_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${NUVO_PCH_HEADERS} ${NUVO_PCH_WIDGETS} <gtest/gtest.h>)
  set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  if(ARG_DATABASE)
    add_test(NAME ${name}_sqlite COMMAND ${name})
    set_tests_properties(${name}_sqlite PROPERTIES ENVIRONMENT "${env};NUVO_TEST_DB=sqlite")
    add_test(NAME ${name}_postgres COMMAND ${name})
    set_tests_properties(${name}_postgres PROPERTIES ENVIRONMENT "${env};NUVO_TEST_DB=postgres"
                         SKIP_RETURN_CODE 77)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()
