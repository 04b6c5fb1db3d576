# Decides whether an optional part of the build (tests, benchmarks) is built from its setting:
# ON requires its package, OFF skips it, AUTO builds it when the package is installed.
function(nuclide3d_optional_part setting package description result)
  set(value ${${setting}})
  if(value STREQUAL "AUTO")
    find_package(${package} QUIET)
    if(NOT ${package}_FOUND)
      message(STATUS "${package} is not installed: ${description} are not built "
                     "(scripts/install-dependencies.sh tests installs it)")
    endif()
    set(${result} ${${package}_FOUND} PARENT_SCOPE)
  elseif(value)
    find_package(${package} REQUIRED)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
