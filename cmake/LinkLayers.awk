# The analysis of cmake/CheckLinkLayers.cmake, in two modes. Both read the plug-in's layer table first
# (one line a folder, lowest first: "folder<TAB>folders it may use", "*" for any).
#
#   mode=symbols: then `nm -A` of every object of the plug-in. Prints, for each symbol an object needs
#     that its own folder does not define and only folders it may not use do,
#       "OFFENCE<TAB>caller folder<TAB>callee folders<TAB>object<TAB>symbol<TAB>calls|uses" (a function
#     or data),
#     for each object in a folder without a row "NOROW<TAB>folder<TAB>object", and for each loop of the
#     folder graph (an edge for every symbol a folder needs from another) "LOOP<TAB>folder<TAB>…".
#   mode=callers: then those OFFENCE lines, then `objdump -rt` of the objects they name. Prints the
#     offences grouped by caller folder and callee folder, in the table's order, each with the function
#     (or data) of the object whose code refers to the symbol.
#
# Symbols stay mangled (they hold no blanks); the caller demangles the text.

# The object as the source it was compiled from, relative to its plug-in: what follows the last
# "<target>.dir/" (CMake may put "./" there), without ".o".
function SourceOf(object, rest, at) {
    rest = object
    at = index(rest, ".dir/")
    while (at) {
        rest = substr(rest, at + 5)
        at = index(rest, ".dir/")
    }
    while (substr(rest, 1, 2) == "./")
        rest = substr(rest, 3)
    sub(/\.o$/, "", rest)
    return rest
}

function FolderOf(object, source, at) {
    source = SourceOf(object)
    at = match(source, /\/[^\/]*$/)
    return at ? substr(source, 1, at - 1) : ""
}

function Hex(text, value, i) {
    value = 0
    text = tolower(text)
    for (i = 1; i <= length(text); i++)
        value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
    return value
}

function MayUse(folder, other) {
    return folder == other || any[folder] || index(uses[folder], " " other " ") > 0
}

# Rank of a folder in the table; folders without a row come after, by name.
function Rank(folder) {
    return (folder in rank) ? rank[folder] : folderCount + 1
}

BEGIN {
    FS = "\n"
}

FILENAME == ARGV[1] {
    split($0, row, "\t")
    order[++folderCount] = row[1]
    rank[row[1]] = folderCount
    uses[row[1]] = " " row[2] " "
    any[row[1]] = index(uses[row[1]], " * ") > 0
    next
}

mode == "symbols" {
    at = index($0, ".o:")
    if (!at)
        next
    object = substr($0, 1, at + 1)
    count = split(substr($0, at + 3), field, " ")
    if (count == 2) {
        type = field[1]
        symbol = field[2]
    } else if (count == 3) {
        type = field[2]
        symbol = field[3]
    } else {
        next
    }
    folder = FolderOf(object)
    if (folder == "")
        next
    if (!(folder in seen)) {
        seen[folder] = 1
        folders[++seenCount] = folder
        if (!(folder in rank))
            print "NOROW\t" folder "\t" SourceOf(object)
    }
    if (type == "U") {
        if (!((object, symbol) in needs)) {
            needs[object, symbol] = folder
            needOrder[++needCount] = object SUBSEP symbol
        }
    } else if (type ~ /^[BCDGRSTVWiu]$/) {
        # Global definitions only: a local one serves its own object.
        if (index(definers[symbol], " " folder " ") == 0)
            definers[symbol] = (definers[symbol] == "" ? " " : definers[symbol]) folder " "
        if (type ~ /^[TWi]$/)
            isFunction[symbol] = 1
    }
    next
}

mode == "callers" && FILENAME == ARGV[2] {
    split($0, field, "\t")
    wanted[field[4], field[5]] = field[2] "\t" field[3]
    verb[field[4], field[5]] = field[6]
    wantedOrder[++wantedCount] = field[4] SUBSEP field[5]
    next
}

mode == "callers" {
    if ($0 ~ /:[ \t]+file format /) {
        object = $0
        sub(/:[ \t]+file format .*$/, "", object)
        part = ""
        next
    }
    if ($0 == "SYMBOL TABLE:") {
        part = "symbols"
        next
    }
    if ($0 ~ /^RELOCATION RECORDS FOR \[/) {
        part = "relocations"
        section = $0
        sub(/^RELOCATION RECORDS FOR \[/, "", section)
        sub(/\]:.*$/, "", section)
        next
    }
    if (part == "symbols") {
        tab = index($0, "\t")
        if (!tab)
            next
        count = split(substr($0, 1, tab - 1), left, " ")
        split(substr($0, tab + 1), right, " ")
        size = Hex(right[1])
        if (size == 0)
            next
        name = right[length(right) == 3 ? 3 : 2]
        key = object SUBSEP left[count]
        n = ++symbolCount[key]
        symbolStart[key, n] = Hex(left[1])
        symbolSize[key, n] = size
        symbolName[key, n] = name
        next
    }
    if (part == "relocations" && section !~ /^\.debug/ && NF && $0 !~ /^OFFSET/) {
        split($0, field, " ")
        target = field[3]
        sub(/[-+]0x[0-9a-fA-F]+$/, "", target)
        if (!((object, target) in wanted))
            next
        offset = Hex(field[1])
        key = object SUBSEP section
        caller = section
        for (n = 1; n <= symbolCount[key]; n++) {
            if (offset >= symbolStart[key, n] && offset < symbolStart[key, n] + symbolSize[key, n]) {
                caller = symbolName[key, n]
                break
            }
        }
        if (index(" " callers[object, target] ",", " " caller ",") == 0)
            callers[object, target] = callers[object, target] " " caller ","
    }
    next
}

END {
    if (mode == "symbols") {
        for (i = 1; i <= needCount; i++) {
            split(needOrder[i], pair, SUBSEP)
            object = pair[1]
            symbol = pair[2]
            folder = needs[object, symbol]
            if (!(symbol in definers) || index(definers[symbol], " " folder " "))
                continue
            count = split(definers[symbol], owner, " ")
            allowed = 0
            for (j = 1; j <= count; j++) {
                reach[folder, owner[j]] = 1
                if (MayUse(folder, owner[j]))
                    allowed = 1
            }
            if (!allowed) {
                callees = owner[1]
                for (j = 2; j <= count; j++)
                    callees = callees "," owner[j]
                print "OFFENCE\t" folder "\t" callees "\t" object "\t" symbol "\t" \
                      (symbol in isFunction ? "calls" : "uses")
            }
        }
        for (k = 1; k <= seenCount; k++)
            for (i = 1; i <= seenCount; i++)
                if ((folders[i], folders[k]) in reach)
                    for (j = 1; j <= seenCount; j++)
                        if ((folders[k], folders[j]) in reach)
                            reach[folders[i], folders[j]] = 1
        # Each loop once, its folders in the table's order.
        for (r = 1; r <= folderCount + 1; r++) {
            for (i = 1; i <= seenCount; i++) {
                a = folders[i]
                if (Rank(a) != r || a in looped || !((a, a) in reach))
                    continue
                line = "LOOP\t" a
                for (s = r; s <= folderCount + 1; s++)
                    for (j = 1; j <= seenCount; j++) {
                        b = folders[j]
                        if (b != a && Rank(b) == s && !(b in looped) && ((a, b) in reach) && ((b, a) in reach)) {
                            looped[b] = 1
                            line = line "\t" b
                        }
                    }
                looped[a] = 1
                print line
            }
        }
        exit
    }
    # mode == "callers": one group for each caller folder and callee folder, in the table's order.
    for (i = 1; i <= wantedCount; i++) {
        split(wanted[wantedOrder[i]], pair, "\t")
        group = pair[1] "\t" pair[2]
        if (!(group in groupSize))
            groups[++groupCount] = group
        groupMember[group, ++groupSize[group]] = wantedOrder[i]
    }
    for (r = 1; r <= folderCount + 1; r++)
        for (s = 1; s <= folderCount + 1; s++)
            for (g = 1; g <= groupCount; g++) {
                split(groups[g], pair, "\t")
                split(pair[2], owner, ",")
                if (Rank(pair[1]) != r || Rank(owner[1]) != s)
                    continue
                print pair[1] " -> " pair[2] " (" groupSize[groups[g]] ")"
                for (n = 1; n <= groupSize[groups[g]]; n++) {
                    split(groupMember[groups[g], n], item, SUBSEP)
                    from = callers[item[1], item[2]]
                    sub(/^ /, "", from)
                    sub(/,$/, "", from)
                    print "  " SourceOf(item[1]) ": " (from == "" ? "?" : from) " " verb[item[1], item[2]] " " item[2]
                }
            }
}
