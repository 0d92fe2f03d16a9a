# Writes OUTPUT: for each "Name|file" of PARTS, a heading and the file.
set(text "Tallix is built with, and ships, the following. Their licences and notices:\n")
foreach(part IN LISTS PARTS)
  string(REPLACE "|" ";" fields "${part}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  file(READ "${file}" notice)
  string(APPEND text "\n\n==== ${name} ====\n\n${notice}")
endforeach()
# Windows' own editors expect CR LF.
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
