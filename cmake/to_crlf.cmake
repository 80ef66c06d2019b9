# cmake -DIN=FILE -DOUT=FILE -P to_crlf.cmake: copies IN to OUT with each line
# feed written as CR LF, the line ends Windows editors expect.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
get_filename_component(directory ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${directory})
file(WRITE ${OUT} "${text}")
