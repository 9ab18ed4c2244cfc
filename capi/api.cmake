# The C API as the header declares it, read at configure time, so that the lists the linker,
# Debian, Windows and emscripten need are made from it and never kept beside it by hand.
#
# sorvane_read_api(HEADER ABI_FOLDER) sets, in the caller's scope:
#   SORVANE_ABI_MAJOR       the header's SORVANE_ABI_MAJOR
#   SORVANE_API_FUNCTIONS   every function declared SORVANE_API, in header order
#   SORVANE_API_RELEASES    the releases that added functions after the ABI's first, in order
#   SORVANE_API_SINCE_<f>   the release that added <f> ("Since 1.2.0.8." in the comment right
#                           above it), empty for a function of the ABI's first release
#   SORVANE_API_NODE_<f>    its version node: SORVANE_<major>, or SORVANE_<major>.<n> for the
#                           n-th release in SORVANE_API_RELEASES
# The recorded ABI (abidw's libsorvane.so.<major>.abi in ABI_FOLDER, where it exists) holds
# every released function's node,
# and the header must give each the same one: a function's node can never move, and a new
# function without its "Since" would otherwise join the first node unnoticed.
function(sorvane_read_api header abi_folder)
  file(READ ${header} text)
  if(NOT text MATCHES "#define SORVANE_ABI_MAJOR ([0-9]+)")
    message(FATAL_ERROR "${header} defines no SORVANE_ABI_MAJOR")
  endif()
  set(major ${CMAKE_MATCH_1})
  set(baseline ${abi_folder}/libsorvane.so.${major}.abi)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  if(EXISTS ${baseline})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${baseline})
  endif()
  # Lines, keeping the semicolons of C out of CMake's list separators.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(functions)
  set(releases)
  set(comment "")
  set(inComment OFF)
  foreach(line IN LISTS lines)
    if(line MATCHES "^/\\*")
      set(comment "")
      set(inComment ON)
    endif()
    if(inComment)
      string(APPEND comment " ${line}")
      if(line MATCHES "\\*/")
        set(inComment OFF)
      endif()
      continue()
    endif()
    if(line MATCHES "^SORVANE_API [^(]*[ *](sorvane_[a-z0-9_]+)\\(")
      set(f ${CMAKE_MATCH_1})
      list(APPEND functions ${f})
      set(since "")
      if(comment MATCHES "Since[ \t*]+([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+)")
        set(since ${CMAKE_MATCH_1})
        list(APPEND releases ${since})
      endif()
      set(SORVANE_API_SINCE_${f} "${since}")
      set(SORVANE_API_SINCE_${f} "${since}" PARENT_SCOPE)
    endif()
    # A comment belongs to the declaration right below it, and to nothing further on.
    if(NOT line MATCHES "^[ \t]*$")
      set(comment "")
    endif()
  endforeach()
  if(NOT functions)
    message(FATAL_ERROR "${header} declares no SORVANE_API function")
  endif()
  list(REMOVE_DUPLICATES releases)
  list(SORT releases COMPARE NATURAL)
  foreach(f IN LISTS functions)
    set(node SORVANE_${major})
    if(NOT "${SORVANE_API_SINCE_${f}}" STREQUAL "")
      list(FIND releases "${SORVANE_API_SINCE_${f}}" index)
      math(EXPR minor "${index} + 1")
      set(node SORVANE_${major}.${minor})
    endif()
    set(SORVANE_API_NODE_${f} ${node} PARENT_SCOPE)
    if(EXISTS ${baseline})
      file(STRINGS ${baseline} recorded REGEX "<elf-symbol name='${f}' version='[^']*'")
      if(recorded MATCHES "version='([^']*)'")
        if(NOT CMAKE_MATCH_1 STREQUAL node)
          message(FATAL_ERROR "${f} is ${CMAKE_MATCH_1} in ${baseline}, but ${header} makes it "
            "${node}: a released function keeps its node (see \"Since\" in its comment)")
        endif()
      elseif("${SORVANE_API_SINCE_${f}}" STREQUAL "")
        message(FATAL_ERROR "${f} is new to ${baseline}: end its comment in ${header} with "
          "\"Since ${PROJECT_VERSION}.\" (the release that adds it), so that it gets a version "
          "node of its own")
      endif()
    endif()
  endforeach()
  set(SORVANE_ABI_MAJOR ${major} PARENT_SCOPE)
  set(SORVANE_API_FUNCTIONS ${functions} PARENT_SCOPE)
  set(SORVANE_API_RELEASES ${releases} PARENT_SCOPE)
endfunction()

# The linker's version script: the ABI's first node with every function of its first release,
# then a node a release that added functions, each after the one before; every other symbol
# local.
function(sorvane_write_version_script out)
  set(nodes SORVANE_${SORVANE_ABI_MAJOR})
  set(minor 0)
  foreach(release IN LISTS SORVANE_API_RELEASES)
    math(EXPR minor "${minor} + 1")
    list(APPEND nodes SORVANE_${SORVANE_ABI_MAJOR}.${minor})
  endforeach()
  set(script "/* Made from include/sorvane/sorvane.h by capi/api.cmake. */\n")
  set(previous "")
  foreach(node IN LISTS nodes)
    string(APPEND script "${node} {\n  global:\n")
    foreach(f IN LISTS SORVANE_API_FUNCTIONS)
      if(SORVANE_API_NODE_${f} STREQUAL node)
        string(APPEND script "    ${f};\n")
      endif()
    endforeach()
    if(previous STREQUAL "")
      string(APPEND script "  local:\n    *;\n};\n")
    else()
      string(APPEND script "} ${previous};\n")
    endif()
    set(previous ${node})
  endforeach()
  sorvane_write_if_changed(${out} "${script}")
endfunction()

# Debian's symbols file: each function with its node and the release that brought it, the
# ABI's first release given as `first_release`.
function(sorvane_write_symbols_file out package first_release)
  # The nodes first, in order, then the functions by name.
  set(nodes " SORVANE_${SORVANE_ABI_MAJOR}@SORVANE_${SORVANE_ABI_MAJOR} ${first_release}")
  set(minor 0)
  foreach(release IN LISTS SORVANE_API_RELEASES)
    math(EXPR minor "${minor} + 1")
    set(node SORVANE_${SORVANE_ABI_MAJOR}.${minor})
    list(APPEND nodes " ${node}@${node} ${release}")
  endforeach()
  set(lines)
  foreach(f IN LISTS SORVANE_API_FUNCTIONS)
    set(release ${first_release})
    if(NOT "${SORVANE_API_SINCE_${f}}" STREQUAL "")
      set(release ${SORVANE_API_SINCE_${f}})
    endif()
    list(APPEND lines " ${f}@${SORVANE_API_NODE_${f}} ${release}")
  endforeach()
  list(SORT lines)
  list(PREPEND lines ${nodes})
  list(JOIN lines "\n" body)
  sorvane_write_if_changed(${out}
    "libsorvane.so.${SORVANE_ABI_MAJOR} ${package} #MINVER#\n* Build-Depends-Package: libsorvane-dev\n${body}\n")
endfunction()

# Written only when it changes, so that what depends on it is not rebuilt at every configure.
function(sorvane_write_if_changed out content)
  if(EXISTS ${out})
    file(READ ${out} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${out} "${content}")
endfunction()
