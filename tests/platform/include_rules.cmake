# Checks the include rules between the program and its platform:
#   1. outside platform/ and tests/, code includes only the public headers at
#      the top of platform/, never platform/core/ or platform/win/;
#   2. Qt headers are included only in platform/win/ (and in tests, and in
#      the raw references of benchmarks, bench/*/*_reference.cpp, which
#      measure Qt itself beside our code);
#   3. the public headers and the core never include platform/win/.
# Run as a test: cmake -DROOT=<source tree> -P include_rules.cmake
if(NOT ROOT)
  message(FATAL_ERROR "include_rules: ROOT (the source tree) is not set")
endif()

set(sources)
file(GLOB top LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
foreach(dir ${top})
  # Tests may look inside the platform; build trees and hidden folders hold
  # no sources of ours.
  if(NOT IS_DIRECTORY ${ROOT}/${dir} OR dir STREQUAL "tests" OR dir MATCHES "^\\." OR dir MATCHES "^build"
     OR EXISTS ${ROOT}/${dir}/CMakeCache.txt)
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.c)
  list(APPEND sources ${found})
endforeach()

set(faults)
foreach(rel ${sources})
  file(STRINGS ${ROOT}/${rel} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" name "${line}")
    if(rel MATCHES "^platform/win/")
      continue()
    elseif(rel MATCHES "^platform/")
      if(name MATCHES "^platform/win/")
        list(APPEND faults "${rel}: the platform's public headers and core do not include ${name}")
      endif()
    elseif(name MATCHES "^platform/(core|win)/")
      list(APPEND faults "${rel}: includes ${name}, but code outside the platform includes only its public headers (platform/*.h)")
    endif()
    if((name MATCHES "^Q[A-Za-z0-9]*$" OR name MATCHES "^Qt[A-Za-z0-9]*/")
       AND NOT rel MATCHES "^bench/[^/]+/[^/]*_reference\\.cpp$")
      list(APPEND faults "${rel}: includes <${name}>, but only platform/win/ includes Qt")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "include rules broken:\n  ${text}")
endif()
message(STATUS "include rules hold in ${count} files")
