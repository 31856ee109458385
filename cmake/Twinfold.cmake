if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The folders from the bottom up. A folder's code uses its own headers and
# those of the folders below it, never one above or beside it: the build
# links each library with the ones below and refuses any other include.
set(TWINFOLD_LAYERS platform console pairing scan compare actions app)

# Every suffix that names a platform file's target (see the root list).
set(TWINFOLD_ALL_PLATFORM_SUFFIXES win32 posix linux portable)

# Fails naming every file of the folder whose #include "folder/..." lines
# name a folder that is neither its own nor one of the allowed.
function(twinfold_check_includes dir allowed)
  get_filename_component(folder ${dir} NAME)
  file(GLOB files ${dir}/*.cpp ${dir}/*.h)
  set(faults "")
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      if(NOT header MATCHES "/")
        continue()  # beside the file
      endif()
      string(REGEX REPLACE "/.*$" "" used "${header}")
      if(NOT used STREQUAL folder AND NOT used IN_LIST allowed)
        get_filename_component(name ${file} NAME)
        string(APPEND faults "\n  ${folder}/${name} includes \"${header}\"")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN allowed "/, " below)
    if(below)
      set(below "${below}/")
    else()
      set(below "nothing else")
    endif()
    message(FATAL_ERROR "${folder}/ may include only its own headers and ${below}:${faults}")
  endif()
endfunction()

# One static library per folder: every .cpp of the folder except tests and the
# files of suffixes this target does not take; the folder's *_test.cpp files
# of this target form one test program.
function(twinfold_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(folder ${dir} NAME)
  list(FIND TWINFOLD_LAYERS ${folder} layer)
  if(layer LESS 0)
    message(FATAL_ERROR "${folder}/ is not among the layers: ${TWINFOLD_LAYERS}")
  endif()
  list(SUBLIST TWINFOLD_LAYERS 0 ${layer} below)

  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  set(other "")
  foreach(suffix ${TWINFOLD_ALL_PLATFORM_SUFFIXES})
    if(NOT suffix IN_LIST TWINFOLD_PLATFORM_SUFFIXES)
      file(GLOB ofSuffix CONFIGURE_DEPENDS ${dir}/*_${suffix}.cpp ${dir}/*_${suffix}_test.cpp)
      list(APPEND other ${ofSuffix})
    endif()
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(checked ${sources} ${headers})
  list(REMOVE_ITEM sources ${tests} ${other})
  if(other)
    list(REMOVE_ITEM tests ${other})
  endif()
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${excluded})
  endforeach()

  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(lower ${below})
    target_link_libraries(${name} PUBLIC tf_${lower})
  endforeach()

  # Checked on every build that touches the folder, both targets' files alike.
  list(JOIN below "," allowed)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DTWINFOLD_CHECK_DIR=${dir} -DTWINFOLD_CHECK_ALLOWED=${allowed}
            -P ${TWINFOLD_CMAKE_FILE}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${checked} ${TWINFOLD_CMAKE_FILE}
    COMMENT "Checking the includes of ${folder}/"
    VERBATIM)
  add_custom_target(${name}_includes DEPENDS ${stamp})
  add_dependencies(${name} ${name}_includes)

  if(TWINFOLD_TESTS AND tests)
    add_executable(${name}_test ${tests})
    target_link_libraries(${name}_test PRIVATE ${name} GTest::gtest_main)
    gtest_discover_tests(${name}_test DISCOVERY_TIMEOUT 30)
  endif()
endfunction()

set(TWINFOLD_CMAKE_FILE ${CMAKE_CURRENT_LIST_FILE})

# Run as a script by the check above.
if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "," ";" allowed "${TWINFOLD_CHECK_ALLOWED}")
  twinfold_check_includes(${TWINFOLD_CHECK_DIR} "${allowed}")
endif()
