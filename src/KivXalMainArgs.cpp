/*
 * Parses a command line against declared argument names and answers queries about what was given.
 * Declarations and the argument vector must both be supplied first; the first query then triggers
 * the parse, and later ones reuse its outcome until either input changes. A token with the prefix
 * selects the current argument, and plain tokens after it become its values or go to the
 * unclassified list. Argument indexes start at 1, leaving 0 to mean none.
 */
#include "KivXalMainArgs.h"

#include <utility>

namespace {

const char kLongEntryBreak[] = "\n             ";
const int kLongEntryLength = 30;

}  // namespace

// What one parse carries from token to token. The vector positions of the
// values are gathered per argument and the values are made from them once,
// in their final order, at the end, so a parse costs time linear in the
// number of tokens.
struct KivXalMainArgs::ParseState {
    KivUnicodeString prefix;
    KivUnicodeString invalidStart1;
    KivUnicodeString invalidStart2;
    // Index of the argument receiving plain tokens; at 0 they go to the unclassified list.
    int current = 0;
    std::vector<std::vector<int>> valuesByArg;  // [index - 1]: vector positions
};

KivXalMainArgs::KivXalMainArgs()
    : _prefix("-"), _invalidStart1(" "), _invalidStart2(" "), _argc(0), _argv(nullptr), _status(0) {}

KivXalMainArgs::KivXalMainArgs(const KivXalMainArgs& iOther) = default;

// Delegating to the default constructor gives the plain members defined values before the
// assignment runs.
KivXalMainArgs::KivXalMainArgs(KivXalMainArgs&& ioOther) : KivXalMainArgs() {
    *this = std::move(ioOther);
}

KivXalMainArgs& KivXalMainArgs::operator=(const KivXalMainArgs& iOther) = default;

KivXalMainArgs& KivXalMainArgs::operator=(KivXalMainArgs&& ioOther) {
    if (this == &ioOther) return *this;
    _prefix = std::move(ioOther._prefix);
    _invalidStart1 = std::move(ioOther._invalidStart1);
    _invalidStart2 = std::move(ioOther._invalidStart2);
    CopyAllButPrefixesFrom(ioOther);
    return *this;
}

KivXalMainArgs::~KivXalMainArgs() = default;

// A move leaves the source's lists in place, so everything but the three
// prefix texts is copied.
void KivXalMainArgs::CopyAllButPrefixesFrom(const KivXalMainArgs& iOther) {
    _argNames = iOther._argNames;
    _argExtra1 = iOther._argExtra1;
    _argExtra2 = iOther._argExtra2;
    _argNbValues = iOther._argNbValues;
    _argCounts = iOther._argCounts;
    _values = iOther._values;
    _unclassified = iOther._unclassified;
    _argc = iOther._argc;
    // Both objects then point at the same argument vector; its strings are not duplicated.
    _argv = iOther._argv;
    _status = iOther._status;
    _nameIndex = iOther._nameIndex;
    _valueStarts = iOther._valueStarts;
}

void KivXalMainArgs::AddArg(const KivUnicodeString& iName, int iNbValues, const KivUnicodeString& iExtra1,
                            const KivUnicodeString& iExtra2) {
    _status |= aaAdded;
    ClearResults();
    _argNames.Append(iName);
    _argNbValues.Append(iNbValues);
    // A count of -1 means not given, 0 means given without values, and a positive count is the
    // number of values.
    _argCounts.Append(-1);
    _argExtra1.Append(iExtra1);
    _argExtra2.Append(iExtra2);
    _nameIndex.emplace(iName, _argNames.Size());
}

void KivXalMainArgs::AddArg(const KivUnicodeString& iName, int iNbValues) {
    AddArg(iName, iNbValues, KivUnicodeString(), KivUnicodeString());
}

// Keeps the caller's pointer, so the vector and its strings must outlive the parse. A null vector
// still discards earlier results and leaves the object uninitialized, so queries fail until a
// later call succeeds.
bool KivXalMainArgs::InitializeArgs(int iArgc, char** iArgv) {
    ClearResults();
    _status &= ~static_cast<unsigned int>(aaInitialized);
    if (!iArgv) return false;
    _argc = iArgc;
    _argv = iArgv;
    _status |= aaInitialized;
    return true;
}

bool KivXalMainArgs::Run() {
    if (!AreArgs(aaAdded) || !AreArgs(aaInitialized)) return false;
    // A failed parse is remembered too: it has aaRun without aaValid and is not tried again.
    if (AreArgs(aaRun)) return AreArgs(aaValid);
    _status |= aaRun;
    ParseState state;
    state.prefix = _prefix.ConvertToChar();
    state.invalidStart1 = _invalidStart1.ConvertToChar();
    state.invalidStart2 = _invalidStart2.ConvertToChar();
    bool parsed = ParseTokens(state);
    LayOutValues(state);
    if (parsed) _status |= aaValid;
    return parsed;
}

bool KivXalMainArgs::ParseTokens(ParseState& ioState) {
    // Starts at 1 because the first entry is the program name. A refused token ends the parse,
    // leaving the later ones unread.
    for (int i = 1; i < _argc; ++i) {
        KivUnicodeString token(_argv[i]);
        // The prefix alone decides, so with "-" a token such as "-5" is read as a name and never
        // as a value.
        if (!token.StartsWith(ioState.prefix)) {
            ParsePlainToken(std::move(token), i, ioState);
            continue;
        }
        int prefixLength = ioState.prefix.GetLengthInChar();
        KivUnicodeString rest = token.SubString(prefixLength, token.GetLengthInChar() - prefixLength);
        if (!ParseNameToken(rest, ioState)) return false;
    }
    return true;
}

void KivXalMainArgs::ParsePlainToken(KivUnicodeString&& iToken, int iPosition, ParseState& ioState) {
    int k = ioState.current;
    if (k == 0) {
        _unclassified.Append(std::move(iToken));
        return;
    }
    int rule = _argNbValues[k];
    // Rule 0 accepts no value and rule 1 accepts one; other rules set no limit here. With rule 1,
    // "-o a b c" gives a to o, then b resets the current argument, so b and c are both
    // unclassified.
    if (rule == 0 || (rule == 1 && _argCounts[k] == 1)) {
        _unclassified.Append(std::move(iToken));
        ioState.current = 0;
        return;
    }
    // Names can be registered during the parse, so the table grows when a value arrives for an
    // index beyond its end.
    if (static_cast<int>(ioState.valuesByArg.size()) < k) ioState.valuesByArg.resize(_argNames.Size());
    ioState.valuesByArg[k - 1].push_back(iPosition);
    ++_argCounts[k];
}

bool KivXalMainArgs::ParseNameToken(const KivUnicodeString& iRest, ParseState& ioState) {
    if (iRest.GetLengthInChar() >= 2) {
        // Only names of two or more characters are refused for their start,
        // so a lone space is an ordinary name.
        if (iRest.StartsWith(ioState.invalidStart1)) return false;
        if (iRest.StartsWith(ioState.invalidStart2)) return false;
    }
    // The full text is looked up before grouping, so a known name "ab" wins over the letters a and
    // b.
    int k = FindName(iRest);
    if (k != 0) {
        MarkGiven(k);
        ioState.current = k;
        return true;
    }
    if (iRest.GetLengthInChar() >= 2) return ParseGroup(iRest, ioState);
    ioState.current = RegisterName(iRest);
    return true;
}

// Single-letter names grouped behind one prefix. When one letter is not a
// name, the whole text is registered instead.
bool KivXalMainArgs::ParseGroup(const KivUnicodeString& iRest, ParseState& ioState) {
    std::vector<int> letters;
    letters.reserve(iRest.GetLengthInChar());
    for (int i = 0; i < iRest.GetLengthInChar(); ++i) {
        // Every letter is looked up before any count changes, so falling back to the whole text
        // leaves no letter marked as given.
        int k = FindName(KivUnicodeString(iRest[i], 1));
        if (k == 0) {
            ioState.current = RegisterName(iRest);
            return true;
        }
        letters.push_back(k);
    }
    ioState.current = 0;
    for (int k : letters) {
        // Grouped letters must have rule 0. "-xv" marks both when neither takes values, but fails
        // the parse if v does, or if v was merely registered and so has rule -1.
        if (_argNbValues[k] != 0) return false;
        _argCounts[k] = 0;
    }
    return true;
}

void KivXalMainArgs::MarkGiven(int iIndex) {
    // A repeated name keeps its count, so "-o a -o b" without a limit collects two values.
    if (_argCounts[iIndex] == -1) _argCounts[iIndex] = 0;
}

// Accepts an undeclared name with rule -1, so it takes any number of values. The entry outlives
// ClearResults and is a known name in the next parse.
int KivXalMainArgs::RegisterName(const KivUnicodeString& iName) {
    _argNames.Append(iName);
    _argNbValues.Append(-1);
    _argCounts.Append(0);
    int index = _argNames.Size();
    _nameIndex.emplace(iName, index);
    return index;
}

int KivXalMainArgs::FindName(const KivUnicodeString& iName) const {
    auto found = _nameIndex.find(iName);
    return found == _nameIndex.end() ? 0 : found->second;
}

// Lays the gathered values out by ascending argument index and records where
// each argument's values start.
void KivXalMainArgs::LayOutValues(const ParseState& iState) {
    int nbArgs = _argCounts.Size();
    _valueStarts.assign(nbArgs, 0);
    int total = 0;
    for (int k = 1; k <= nbArgs; ++k) {
        // Counts of 2, -1 and 1 give starts 0, 2 and 2, so the third argument's value is at
        // position 3 of the list.
        _valueStarts[k - 1] = total;
        if (_argCounts[k] > 0) total += _argCounts[k];
    }
    _values.RemoveAll();
    _values.Reserve(total);
    for (const std::vector<int>& positions : iState.valuesByArg) {
        for (int position : positions) _values.Append(KivUnicodeString(_argv[position]));
    }
}

bool KivXalMainArgs::IsArgSet(KivUnicodeString iName, int& oNbValues) {
    if (!Run()) return false;
    int k = FindName(iName);
    // A known name that was not given fails like an unknown one, and oNbValues is left untouched.
    if (k == 0 || _argCounts[k] == -1) return false;
    oNbValues = _argCounts[k];
    return true;
}

bool KivXalMainArgs::GetArgValues(KivUnicodeString iName, KivListValKivUnicodeString& oValues) {
    int n = 0;
    if (!IsArgSet(iName, n) || n < 1) return false;
    int start = _valueStarts[FindName(iName) - 1];
    // Values are appended, so what oValues already holds stays in front. An argument given without
    // values returns false before this.
    for (int i = start + 1; i <= start + n; ++i) oValues.Append(_values[i]);
    return true;
}

bool KivXalMainArgs::GetUnclassifiedArgs(KivListValKivUnicodeString& oUnclassified) {
    if (!Run()) return false;
    oUnclassified = _unclassified;
    return true;
}

KivUnicodeString KivXalMainArgs::DumpArg(KivUnicodeString iName) {
    int n = 0;
    if (!IsArgSet(iName, n)) return KivUnicodeString("[0]\n");
    KivUnicodeString text("[1]");
    KivListValKivUnicodeString values;
    if (GetArgValues(iName, values)) text += DumpList(values);
    return text;
}

KivUnicodeString KivXalMainArgs::DumpList(KivListValKivUnicodeString& iList) {
    KivUnicodeString text;
    // Values a and b give " : a b" and a newline; an empty list gives the newline alone. An entry
    // of 31 or more characters starts on a fresh indented line.
    for (int i = 1; i <= iList.Size(); ++i) {
        if (i == 1) text += KivUnicodeString(" :");
        if (iList[i].GetLengthInChar() > kLongEntryLength) text += KivUnicodeString(kLongEntryBreak);
        text.Append(KivUnicodeChar(' '));
        text += iList[i];
    }
    text.Append(KivUnicodeChar('\n'));
    return text;
}

bool KivXalMainArgs::AreArgs(aaInfo iInfo) const {
    return (_status & static_cast<unsigned int>(iInfo)) != 0;
}

// Counts, values and unclassified tokens only change while parsing, which
// sets aaRun first; without it there is nothing to forget. This keeps a run
// of declarations from rewriting every count each time.
void KivXalMainArgs::ClearResults() {
    if (!AreArgs(aaRun)) return;
    // The added and initialized flags stay set, so the next query can parse again.
    _status &= ~static_cast<unsigned int>(aaRun | aaValid);
    for (int k = 1; k <= _argCounts.Size(); ++k) _argCounts[k] = -1;
    _values.RemoveAll();
    _unclassified.RemoveAll();
    _valueStarts.clear();
}
