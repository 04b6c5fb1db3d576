# Writes the bytes of a file as the body of a C++ byte array initialiser.
# Called as: cmake -DSOURCE=... -DOUTPUT=... -P make_byte_array.cmake
file(READ ${SOURCE} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}.tmp "${bytes}\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
