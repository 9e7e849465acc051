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
# The precompiled headers, built once per kind of target and shared by every target of that kind
# (each one is a large file: building it for every target cost more than it saved).
function(nuvo_pch_host name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_host.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

nuvo_pch_host(nuvo_pch_core HEADERS ${NUVO_PCH_CORE} LIBS Qt6::Core)
nuvo_pch_host(nuvo_pch_sql HEADERS ${NUVO_PCH_HEADERS} LIBS Qt6::Sql)
nuvo_pch_host(nuvo_pch_widgets HEADERS ${NUVO_PCH_HEADERS} ${NUVO_PCH_WIDGETS}
              LIBS Qt6::Sql Qt6::Widgets)
nuvo_pch_host(nuvo_pch_tests HEADERS ${NUVO_PCH_HEADERS} ${NUVO_PCH_WIDGETS} <gtest/gtest.h>
              LIBS Qt6::Sql Qt6::Widgets GTest::gtest)

function(nuvo_library name)
  cmake_parse_arguments(ARG "CORE;WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${NUVO_WARNINGS})
  if(ARG_CORE)
    target_precompile_headers(${name} REUSE_FROM nuvo_pch_core)
  elseif(ARG_WIDGETS)
    target_precompile_headers(${name} REUSE_FROM nuvo_pch_widgets)
  else()
    target_precompile_headers(${name} REUSE_FROM nuvo_pch_sql)
  endif()
endfunction()

# nuvo_test(name [DATABASE] SOURCES ... LIBS ...)
# A DATABASE test runs twice: once on SQLite and once on PostgreSQL.
function(nuvo_test name)
  cmake_parse_arguments(ARG "DATABASE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE nuvo_testsupport ${ARG_LIBS} GTest::gtest)
  target_compile_options(${name} PRIVATE ${NUVO_WARNINGS})
  target_precompile_headers(${name} REUSE_FROM nuvo_pch_tests)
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
