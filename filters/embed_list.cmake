# Turns a list file into a C++ source holding its text, comment lines (starting with #) left
# out: cmake -DINPUT=list.txt -DOUTPUT=list.cpp -DSYMBOL=kName -P embed_list.cmake
file(STRINGS "${INPUT}" lines ENCODING UTF-8)
set(text "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^#" AND NOT line STREQUAL "")
    string(APPEND text "${line}\n")
  endif()
endforeach()
string(LENGTH "${text}" bytes)
file(WRITE "${OUTPUT}.new"
  "// Made from ${INPUT} by embed_list.cmake; edit that file instead.\n"
  "#include <cstddef>\n\nnamespace sorvane {\n\n"
  "extern const char ${SYMBOL}[] = R\"list(${text})list\";\n"
  "extern const std::size_t ${SYMBOL}Size = sizeof(${SYMBOL}) - 1;\n\n"
  "}  // namespace sorvane\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
