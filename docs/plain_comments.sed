# Doxygen input filter. The headers' doc comments are plain text that uses no
# Doxygen commands but @file: they quote texts as C strings (Windows paths
# included) and write <words> and arrows. In /// lines the backslash, the
# double quote and the angle brackets are escaped, so that Doxygen shows them
# as written ("D:\dir", "\", '\n', <file>, =>).
/^[[:space:]]*\/\/\//{
s/\\/\\\\/g
s/"/\&quot;/g
s/</\&lt;/g
s/>/\&gt;/g
}
