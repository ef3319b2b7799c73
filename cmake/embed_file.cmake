# Writes a C++ source holding a file's bytes:
#   cmake -DINPUT=logo.png -DOUTPUT=logo_data.cpp -DNAME=kLogoPng -P embed_file.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include <cstdint>\n#include <span>\n\nnamespace tavrin {\nextern const std::uint8_t ${NAME}Bytes[${size}];\nconst std::uint8_t ${NAME}Bytes[${size}] = {\n${bytes}\n};\nstd::span<const std::uint8_t> ${NAME}() { return ${NAME}Bytes; }\n}  // namespace tavrin\n")
