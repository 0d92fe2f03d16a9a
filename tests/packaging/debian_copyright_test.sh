#!/usr/bin/env bash
# The installed copyright file, in Debian's machine-readable format, grants
# the Tallix developers' work under the terms of LICENSE, names a licence
# paragraph for every licence it cites, and gives the notices of Dear ImGui,
# which the program holds as a static library, as Debian's libimgui-dev
# records them.
source "$(dirname "$0")/packaging_test_lib.sh"

license_file="$(dirname "$0")/../../LICENSE"
imgui_copyright=/usr/share/doc/libimgui-dev/copyright
[ -f "$imgui_copyright" ] || fail "no $imgui_copyright to take Dear ImGui's notices from"
install_tree
copyright="$root/share/doc/tallix/copyright"

# Answers one question about the copyright file $2, whose paragraphs are
# separated by empty lines and whose fields continue on lines that start
# with white space (" ." for an empty line):
#   files-patterns         the Files field of every paragraph that has one
#   files-licenses         their License fields
#   license-names          the names of the stand-alone licence paragraphs
#   license-text NAME      the text of the stand-alone paragraph for NAME
#   copyright PATTERN      the holders, one a line, of paragraph Files: PATTERN
#   license PATTERN        the License field of paragraph Files: PATTERN
dep5() {
  awk -v query="$1" -v argument="${3-}" '
    BEGIN { RS = ""; FS = "\n" }
    {
      split("", value)
      for (i = 1; i <= NF; i++) {
        line = $i
        if (line ~ /^[ \t]/) {
          sub(/^[ \t]+/, "", line)
          if (line == ".") line = ""
          value[name] = value[name] "\n" line
        } else {
          name = substr(line, 1, index(line, ":") - 1)
          line = substr(line, index(line, ":") + 1)
          sub(/^[ \t]+/, "", line)
          value[name] = line
        }
      }
      files = ("Files" in value)
      standalone_license = !files && ("License" in value) && !("Format" in value)
      split(value["License"], license_lines, "\n")
      if (query == "files-patterns" && files) print value["Files"]
      if (query == "files-licenses" && files) print license_lines[1]
      if (query == "license-names" && standalone_license) print license_lines[1]
      if (query == "license-text" && standalone_license && license_lines[1] == argument)
        print substr(value["License"], length(license_lines[1]) + 2)
      if (query == "copyright" && files && value["Files"] == argument) print value["Copyright"]
      if (query == "license" && files && value["Files"] == argument) print license_lines[1]
    }' "$2"
}

format=$(head -n 1 "$copyright")
[ "$format" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "not in the machine-readable format: $format"

# A line of white space alone would end the paragraph for some readers and
# continue it for others.
blank_lines=$(grep -n '^[[:space:]]\+$' "$copyright" | cut -d: -f1 | tr '\n' ' ') || true
[ -z "$blank_lines" ] || fail "lines of white space alone (an empty line in a field is \" .\"): $blank_lines"

# Licence expressions combine names with "or" (a choice) and "and".
cited=$(dep5 files-licenses "$copyright" | sed 's/ or /\n/g; s/ and /\n/g' | sort -u)
given=$(dep5 license-names "$copyright" | sort)
[ "$cited" = "$given" ] || fail "licences cited:
$cited
but licence paragraphs:
$given"
for name in $given; do
  [ -n "$(dep5 license-text "$copyright" "$name")" ] || fail "licence paragraph $name has no text"
done

# LICENSE: a title, the copyright line, an empty line, the licence's text.
holder=$(sed -n 's/^Copyright (c) //p' "$license_file")
[ "$(dep5 copyright "$copyright" '*')" = "$holder" ] || fail "Files: * is not by '$holder'"
[ "$(dep5 license "$copyright" '*')" = Expat ] || fail "Files: * is not under Expat (LICENSE's MIT terms)"
expected_text=$(sed '1,/^Copyright (c)/d' "$license_file" | sed '1{/^$/d}')
[ "$(dep5 license-text "$copyright" Expat)" = "$expected_text" ] || fail "the Expat text differs from LICENSE:
$(diff <(echo "$expected_text") <(dep5 license-text "$copyright" Expat))"

# Debian's paragraph for Files: PATTERN of Dear ImGui is ours for
# imgui/PATTERN; its own packaging (debian/*) is not in the library.
while IFS= read -r pattern; do
  [ "$pattern" = 'debian/*' ] && continue
  ours="imgui/$pattern"
  [ "$(dep5 license "$copyright" "$ours")" = "$(dep5 license "$imgui_copyright" "$pattern")" ] ||
    fail "Files: $ours is not under '$(dep5 license "$imgui_copyright" "$pattern")'"
  while IFS= read -r notice; do
    grep -qxF -- "$notice" <(dep5 copyright "$copyright" "$ours") ||
      fail "Files: $ours lacks Debian's notice '$notice'"
  done < <(dep5 copyright "$imgui_copyright" "$pattern")
done < <(dep5 files-patterns "$imgui_copyright")
