// Command-line parser of the framework's tools.
//
// A tool declares its argument names (without the "-" prefix) and how many
// values each takes, hands over argc and argv, then asks which arguments were
// given and with which values. Parsing is lazy: the first query parses the
// vector and the result stands until AddArg or InitializeArgs is called again.
// Undeclared names are registered while parsing as arguments taking any number
// of values. The vector is not copied: it must stay valid while a query may
// still parse it.
#ifndef KivXalMainArgs_h
#define KivXalMainArgs_h

#include "KivCollections.h"
#include "KivExport.h"
#include "KivUnicodeString.h"

#include <unordered_map>
#include <vector>

class KIVXAL_EXPORT KivXalMainArgs {
public:
    // Bits of the parser's status.
    enum aaInfo { aaAdded = 1, aaInitialized = 2, aaRun = 4, aaValid = 8 };

    KivXalMainArgs();
    KivXalMainArgs(const KivXalMainArgs& iOther);
    // Leaves the destination as a copy would; only the prefix texts are moved.
    // The source may then only be destroyed or assigned to.
    KivXalMainArgs(KivXalMainArgs&& ioOther);
    KivXalMainArgs& operator=(const KivXalMainArgs& iOther);
    KivXalMainArgs& operator=(KivXalMainArgs&& ioOther);
    ~KivXalMainArgs();

    // Declares an argument. iNbValues: 0 no value (groupable), 1 at most one
    // value, anything else any number of values. The first declaration of a
    // name is the one found.
    void AddArg(const KivUnicodeString& iName, int iNbValues, const KivUnicodeString& iExtra1,
                const KivUnicodeString& iExtra2);
    void AddArg(const KivUnicodeString& iName, int iNbValues);
    // Keeps iArgv (entry 0 is the program) without copying it; false when null.
    bool InitializeArgs(int iArgc, char** iArgv);

    // Parses once; answers the cached outcome until the results are cleared.
    bool Run();
    // True when iName was given; oNbValues receives its number of values.
    bool IsArgSet(KivUnicodeString iName, int& oNbValues);
    // True when iName was given with values; they are appended to oValues.
    bool GetArgValues(KivUnicodeString iName, KivListValKivUnicodeString& oValues);
    // True when parsing succeeded; oUnclassified is replaced by the tokens of no argument.
    bool GetUnclassifiedArgs(KivListValKivUnicodeString& oUnclassified);

    // "[0]\n" when not given, "[1]" followed by DumpList of its values if any.
    KivUnicodeString DumpArg(KivUnicodeString iName);
    // " : v1 v2\n"; an entry longer than 30 characters goes on a new line
    // indented by 13 spaces; an empty list gives "\n".
    KivUnicodeString DumpList(KivListValKivUnicodeString& iList);

private:
    bool AreArgs(aaInfo iInfo) const;
    void ClearResults();

    struct ParseState;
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

    // Index of the first entry of each name in _argNames.
    std::unordered_map<KivUnicodeString, int> _nameIndex;
    // Per argument (0-based), how many values of earlier arguments precede its
    // own in _values; filled when a parse lays out its values.
    std::vector<int> _valueStarts;
};

#endif
