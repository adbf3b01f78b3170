/// @file
/// Command-line parser of the framework's tools.
///
/// A tool declares its argument names (without the "-" prefix) and how many
/// values each takes, hands over argc and argv, then asks which arguments were
/// given and with which values. Parsing is lazy: the first query parses the
/// vector and the result stands until AddArg or InitializeArgs is called again.
/// Undeclared names are registered while parsing as arguments taking any number
/// of values. The vector is not copied: it must stay valid while a query may
/// still parse it.
///
/// With v and x declared as flags (AddArg("v", 0), AddArg("x", 0)), o with at
/// most one value (1) and I with any number (2):
///   tool -vx -o out in1 -I a b => v and x given (a group of flags), o "out",
///                                 I "a" "b", unclassified "in1"
///   tool -o a b                => o "a", unclassified "b"
///   tool -I a -v b             => I "a", v given, unclassified "b"
///   tool -q z                  => q (undeclared, now registered) "z"
///   tool -vq                   => "vq" registered and given: q is no flag
///   tool -vo x                 => Run() false: only flags form a group
///
/// RunStrict parses the same declarations as a tool's strict command line:
/// "-name", "--name" and "--name=value" name the option "name", an option
/// with n > 0 values takes the next n words whatever they begin with, "--"
/// ends the options, and anything else malformed is refused with a message.
/// With o declared AddArg("o", 1, "FILE", ""), e AddRepeatedArg("e", 1) and v
/// AddArg("v", 0):
///   tool -o a -o b in     => o "b" (the last), unclassified "in"
///   tool --o=a -e x -e -y => o "a", e "x" "-y", 2 occurrences of e
///   tool -v -- -o         => v given, unclassified "-o"
///   tool -q               => false, "unknown option -q"
///   tool in -o            => false, "-o needs FILE"
///   tool -vo a            => false, "-vo: -o takes a value and cannot be grouped"
///   tool --v=1            => false, "--v=1: -v takes no value"
#ifndef KivXalMainArgs_h
#define KivXalMainArgs_h

#include "KivCollections.h"
#include "KivExport.h"
#include "KivUnicodeString.h"

#include <unordered_map>
#include <vector>

/// One tool's argument declarations and the parse of its vector; a value
/// owned by the caller, for one thread at a time.
class KIVXAL_EXPORT KivXalMainArgs {
public:
    /// Bits of the parser's status.
    enum aaInfo { aaAdded = 1, aaInitialized = 2, aaRun = 4, aaValid = 8 };

    /// No argument declared, no vector: queries answer false until AddArg and
    /// InitializeArgs have both been called.
    KivXalMainArgs();
    /// Copies everything, the parse results and the argv pointer (not the
    /// texts) included, so the copy answers without parsing again.
    KivXalMainArgs(const KivXalMainArgs& iOther);
    /// Leaves the destination as a copy would; only the prefix texts are moved.
    /// The source may then only be destroyed or assigned to.
    KivXalMainArgs(KivXalMainArgs&& ioOther);
    /// Like the copy constructor; returns this object.
    KivXalMainArgs& operator=(const KivXalMainArgs& iOther);
    /// Like the move constructor; returns this object.
    KivXalMainArgs& operator=(KivXalMainArgs&& ioOther);
    /// Releases the members; the vector, never owned, is left alone.
    ~KivXalMainArgs();

    /// Declares an argument. iNbValues: 0 no value (groupable), 1 at most one
    /// value, anything else any number of values. The first declaration of a
    /// name is the one found. iExtra1 and iExtra2 are kept with it, unused.
    /// Clears earlier parse results.
    void AddArg(const KivUnicodeString& iName, int iNbValues, const KivUnicodeString& iExtra1,
                const KivUnicodeString& iExtra2);
    /// AddArg with two empty extra texts.
    void AddArg(const KivUnicodeString& iName, int iNbValues);
    /// Declares an argument that may be given several times, each occurrence
    /// adding its values (iNbValues as for AddArg; with 1 each occurrence
    /// takes one value) where a plain argument given again keeps its first
    /// value (Run) or its last (RunStrict):
    ///   AddRepeatedArg("e", 1); tool -e a -e b => e "a" "b"
    void AddRepeatedArg(const KivUnicodeString& iName, int iNbValues);
    /// AddRepeatedArg keeping iExtra1 and iExtra2 as AddArg does.
    void AddRepeatedArg(const KivUnicodeString& iName, int iNbValues, const KivUnicodeString& iExtra1,
                        const KivUnicodeString& iExtra2);
    /// Keeps iArgv (entry 0 is the program) without copying it: it must stay
    /// valid while a query may parse. Clears earlier results; false when null.
    bool InitializeArgs(int iArgc, char** iArgv);

    /// Parses once; answers the cached outcome until the results are cleared.
    /// False for a malformed vector (or none); nothing is printed.
    bool Run();
    /// Parses the vector strictly, from its start again (see the file's
    /// notes): false with the reason in oError (empty on success) for an
    /// unknown option, a missing value, a value given to a flag or a group
    /// holding an option with values; the queries then answer false. A
    /// missing value is named by the declaration's iExtra1 when it has one
    /// (and no earlier Run registered a name, which would misalign them).
    /// An option of n > 0 values takes n words per occurrence, one of -1 (or
    /// any negative number) the words up to the next option word.
    bool RunStrict(KivUnicodeString& oError);
    /// True when iName was given (false after a failed parse); oNbValues
    /// receives its number of values.
    bool IsArgSet(KivUnicodeString iName, int& oNbValues);
    /// True when iName was given with values; they are appended to oValues
    /// (left untouched otherwise). A repeated argument gives the values of
    /// every occurrence, in command-line order.
    bool GetArgValues(KivUnicodeString iName, KivListValKivUnicodeString& oValues);
    /// How many times iName was given (a flag given as -v -v counts 2); 0 when
    /// it was not, or the parse failed:
    ///   AddRepeatedArg("v", 0); tool -v -vv => GetNbArgOccurrences("v") 3
    int GetNbArgOccurrences(KivUnicodeString iName);
    /// True when parsing succeeded; oUnclassified is replaced by the tokens of no argument.
    bool GetUnclassifiedArgs(KivListValKivUnicodeString& oUnclassified);

    /// "[0]\n" when not given, "[1]" followed by DumpList of its values if any.
    KivUnicodeString DumpArg(KivUnicodeString iName);
    /// The values as " : v1 v2\n", using no state of the object; an entry
    /// longer than 30 characters goes on a new line indented by 13 spaces; an
    /// empty list gives "\n".
    KivUnicodeString DumpList(KivListValKivUnicodeString& iList);

private:
    bool AreArgs(aaInfo iInfo) const;
    void ClearResults();

    struct KIVXAL_HIDDEN ParseState;
    bool ParseTokens(ParseState& ioState);
    bool ParseNameToken(const KivUnicodeString& iRest, ParseState& ioState);
    bool ParseGroup(const KivUnicodeString& iRest, ParseState& ioState);
    void ParsePlainToken(KivUnicodeString&& iToken, int iPosition, ParseState& ioState);
    void MarkGiven(int iIndex);
    int RegisterName(const KivUnicodeString& iName);
    int FindName(const KivUnicodeString& iName) const;
    void LayOutValues(const ParseState& iState);
    void CopyAllButPrefixesFrom(const KivXalMainArgs& iOther);

    KivString _prefix;
    KivString _invalidStart1;
    KivString _invalidStart2;
    KivListValKivUnicodeString _argNames;
    KivListValKivUnicodeString _argExtra1;
    KivListValKivUnicodeString _argExtra2;
    KivRawCollint _argNbValues;
    KivRawCollint _argCounts;
    KivListValKivUnicodeString _values;
    KivListValKivUnicodeString _unclassified;
    int _argc;
    char** _argv;
    unsigned int _status;

    // Index of the first entry of each name in _argNames; negative for a
    // name declared by AddRepeatedArg.
    std::unordered_map<KivUnicodeString, int> _nameIndex;
    // Two per argument (0-based k at 2k and 2k + 1): how many values of
    // earlier arguments precede its own in _values, and how many times it
    // was given; filled when a parse lays out its values.
    std::vector<int> _valueStarts;
};

#endif
