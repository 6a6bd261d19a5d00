# A `capture-pane -e -N` text in a form two captures of the same picture
# share: each line on its own, the whole pen written out where it changes,
# the attributes in one order, and the blanks at the end of a line without
# attributes dropped whatever their colour. tmux captures a line only as far
# as characters were written on it, so an erased end of a line in a colour
# shows or not by how it was drawn. Lines of the test's own, starting "@@",
# pass as they are, and each capture after one starts from the default pen.
function reset() { attrs = ""; fg = "fg"; bg = "bg"; us = "" }
function sgr(body,   n, p, i, v, m, q) {
  n = split(body, p, ";")
  if (body == "") { reset(); return }
  for (i = 1; i <= n; i++) {
    v = p[i]
    if (v == "0" || v == "") reset()
    else if (v ~ /^[345]8:/) {
      # The colon form xterm dumps: 38:5:N, and 38:2::R:G:B or 38:2:R:G:B.
      m = split(v, q, ":")
      if (q[2] == "5") c = q[1] ":5:" q[3]
      else if (q[2] == "2") c = q[1] ":2:" q[m - 2] ":" q[m - 1] ":" q[m]
      else c = v
      if (q[1] == "38") fg = c; else if (q[1] == "48") bg = c; else us = c
    } else if (v == "38" || v == "48" || v == "58") {
      c = v ":" p[i + 1]
      if (p[i + 1] == "5") { c = c ":" p[i + 2]; i += 2 }
      else if (p[i + 1] == "2") { c = c ":" p[i + 2] ":" p[i + 3] ":" p[i + 4]; i += 4 }
      else i++
      if (v == "38") fg = c; else if (v == "48") bg = c; else us = c
    } else if (v == "39") fg = "fg"
    else if (v == "49") bg = "bg"
    else if (v == "59") us = ""
    else if (v ~ /^(3[0-7]|9[0-7])$/) fg = v
    else if (v ~ /^(4[0-7]|10[0-7])$/) bg = v
    else if (index(attrs, "," v ",") == 0) attrs = attrs "," v ","
  }
}
# The attributes in one order, however they came.
function ordered(   i, out) {
  out = ""
  for (i = 1; i <= nknown; i++) if (index(attrs, "," known[i] ",")) out = out known[i] ","
  return out
}
BEGIN {
  nknown = split("1 2 3 4 4:2 4:3 4:4 4:5 5 6 7 8 9 21 53", known, " "); reset(); shift = 0; ESC = sprintf("%c", 27); SO = sprintf("%c", 14); SI = sprintf("%c", 15) }
/^@@/ { print; reset(); shift = 0; next }
{
  line = $0; out = ""; keep = 0; shown = ""
  while (length(line) > 0) {
    ch = substr(line, 1, 1)
    if (ch == ESC && match(line, /^\033\[[0-9:;]*m/)) {
      sgr(substr(line, 3, RLENGTH - 3)); line = substr(line, RLENGTH + 1); continue
    }
    line = substr(line, 2)
    if (ch == SO) { shift = 1; continue }
    if (ch == SI) { shift = 0; continue }
    state = "<" ordered() fg "," bg "," us (shift ? ",acs" : "") ">"
    if (state != shown) { out = out state; shown = state }
    out = out ch
    if (ch != " " || attrs != "") keep = length(out)
  }
  print substr(out, 1, keep)
}
