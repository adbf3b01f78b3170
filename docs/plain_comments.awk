# Doxygen input filter for the headers' doc comments, which are plain text
# using no Doxygen command but @file and @{ @}.
# - A run of /// lines indented by two spaces or more is an example block
#   ("input => output"): it becomes a Markdown code block, shown as written.
# - In the other /// lines the backslash, the double quote and the angle
#   brackets are escaped, so that texts quoted as C strings ("D:\dir", "\",
#   '\n') and <words> show as written.
function indent_of(line) {
    match(line, /^[[:space:]]*/)
    return substr(line, 1, RLENGTH)
}

# A code block needs an empty line before and after it.
function blank_line() {
    print comment_indent "///"
}

/^[[:space:]]*\/\/\/   / {
    comment_indent = indent_of($0)
    if (!in_example && !after_blank) blank_line()
    in_example = 1
    sub(/\/\/\//, "///    ")
    print
    next
}

{
    if (in_example && $0 !~ /^[[:space:]]*\/\/\/[[:space:]]*$/) blank_line()
    in_example = 0
}

/^[[:space:]]*\/\/\// {
    gsub(/\\/, "&&")
    gsub(/"/, "\\&quot;")
    gsub(/</, "\\&lt;")
    gsub(/>/, "\\&gt;")
}

{
    after_blank = $0 ~ /^[[:space:]]*\/\/\/[[:space:]]*$/
    comment_indent = indent_of($0)
    print
}
