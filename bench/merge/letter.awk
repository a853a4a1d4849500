# The examples' letter as troff, one page a record, from the CSV file of people.awk (or
# examples/people.csv): the name, the street (or "(no street)"), the zip and city, and the greeting
# paragraph, filled and broken with the font's metrics by groff:
#   awk -f letter.awk people.csv | groff -Kutf8 -Tps >/dev/null
# The frames' places of the template are kept: 72 points from the left, the lines 24 points apart, the
# letter from 192 points down, 468 points wide.
function field(line, fields,    n, i, c, quoted, value) {
    n = 0; value = ""; quoted = 0
    for (i = 1; i <= length(line); ++i) {
        c = substr(line, i, 1)
        if (quoted) {
            if (c == "\"" && substr(line, i + 1, 1) == "\"") { value = value c; ++i }
            else if (c == "\"") quoted = 0
            else value = value c
        } else if (c == "\"") quoted = 1
        else if (c == ",") { fields[++n] = value; value = "" }
        else value = value c
    }
    fields[++n] = value
    return n
}
# A field as troff text: no request or escape of its own.
function text(value) {
    gsub(/\\/, "\\e", value)
    return "\\&" value
}
BEGIN {
    print ".pl 11i\n.po 1i\n.ll 6.5i\n.ps 12\n.vs 14.4p\n.ft R"
}
NR == 1 { next }
{
    sub(/\r$/, "")
    field($0, f)
    if (NR > 2)
        print ".bp"
    print ".sp |1i\n.nf"
    print text(f[1])
    print ".sp |1.333i"
    print (f[2] == "" ? "(no street)" : text(f[2]))
    print ".sp |1.667i"
    print text(f[4]) " " text(f[3])
    print ".sp |2.667i\n.fi"
    print "Dear " text(f[1]) ","
    print ".br"
    print "your order is on its way to " text(f[3]) "."
}
