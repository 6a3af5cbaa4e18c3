# Window-test cases that do not pass yet when the windows programs are built and run as 64-bit
# ones (machines that run no 32-bit code, see scripts/wine-env.sh). README lists them under
# "What is not there yet". Each entry is "<test program>:<gtest pattern>"; a program named with
# "*" as its pattern is not run at all.
set(WIN64_PENDING_CASES
)

# The pending patterns of a test program on this build (none where the programs are 32-bit).
function(suite_pending_patterns name out)
  set(patterns "")
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
    foreach(entry IN LISTS WIN64_PENDING_CASES)
      string(REPLACE ":" ";" parts "${entry}")
      list(GET parts 0 program)
      list(GET parts 1 pattern)
      if(program STREQUAL name)
        list(APPEND patterns ${pattern})
      endif()
    endforeach()
  endif()
  set(${out} ${patterns} PARENT_SCOPE)
endfunction()
