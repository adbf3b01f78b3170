/*
 * Matches the words of a command line against declared argument names and answers questions about
 * what was given. Declarations fill parallel lists counted from 1, and a name index leads from a
 * name to its place in them. A parse, lenient (Run) or strict (RunStrict), first gathers the
 * vector positions of the values per argument, then lays the values out in one flat list that the
 * queries read. Names and vector must be set before a parse; a query starts the lenient one itself
 * when no parse has run. A new declaration or vector drops the results, so the next query parses
 * again.
 */
#include "KivXalMainArgs.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

const char kLongEntryBreak[] = "\n             ";
// In characters; an entry of exactly 30 still stays on the line.
const int kLongEntryLength = 30;

// Entry i of the vector; a null entry is an empty word.
const char* WordAt(char** iArgv, int i) {
    return iArgv[i] ? iArgv[i] : "";
}

}  // namespace

// Where a value's text starts: a vector entry, from a byte offset in it
// (after the "=" of "--name=value", else 0).
struct ValueAt {
    int position;
    int offset;
};

// What one parse carries from token to token. The vector positions of the
// values are gathered per argument and the values are made from them once,
// in their final order, at the end, so a parse costs time linear in the
// number of tokens.
struct KIVXAL_HIDDEN KivXalMainArgs::ParseState {
    explicit ParseState(KivXalMainArgs& ioArgs) : args(ioArgs) {}

    KivXalMainArgs& args;
    // Run fills these three texts; the strict parse knows only "-" and "--" and leaves them empty.
    KivUnicodeString prefix;
    KivUnicodeString invalidStart1;
    KivUnicodeString invalidStart2;
    // The argument that may take the next words, counted from 1; 0 when there is none.
    int current = 0;
    bool currentRepeated = false;
    int inOccurrence = 0;                           // values of the current one's occurrence
    // Grown on demand like occurrences, so either can be shorter than the argument lists: compare
    // the size before indexing.
    std::vector<std::vector<ValueAt>> valuesByArg;  // [index - 1]
    std::vector<int> occurrences;                   // [index - 1]

    // A name token met: iIndex is given once more and becomes current.
    void Occur(int iIndex);
    void AddValue(int iIndex, int iPosition, int iOffset);

    bool ParseStrict(KivUnicodeString& oError);
    bool StrictOption(int iPosition, int& oPending, KivUnicodeString& oError);
    bool StrictGroup(const char* iToken, const KivUnicodeString& iLetters, KivUnicodeString& oError);
    KivUnicodeString MissingValues(int iPosition) const;
};

// With these defaults the word "- x" makes Run fail, because its name " x" has two characters and
// starts with a space.
KivXalMainArgs::KivXalMainArgs()
    : _prefix("-"), _invalidStart1(" "), _invalidStart2(" "), _argc(0), _argv(nullptr), _status(0) {}

KivXalMainArgs::KivXalMainArgs(const KivXalMainArgs& iOther) = default;

// The default constructor runs first, so the assignment works on initialized members.
KivXalMainArgs::KivXalMainArgs(KivXalMainArgs&& ioOther) : KivXalMainArgs() {
    *this = std::move(ioOther);
}

KivXalMainArgs& KivXalMainArgs::operator=(const KivXalMainArgs& iOther) = default;

KivXalMainArgs& KivXalMainArgs::operator=(KivXalMainArgs&& ioOther) {
    // Without this test a self-move would move the prefix texts onto themselves.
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
    // A field added to the class must be added here too, or a move would leave it behind; the
    // defaulted copy operations pick it up by themselves.
    _argNames = iOther._argNames;
    _argExtra1 = iOther._argExtra1;
    _argExtra2 = iOther._argExtra2;
    _argNbValues = iOther._argNbValues;
    _argCounts = iOther._argCounts;
    _values = iOther._values;
    _unclassified = iOther._unclassified;
    _argc = iOther._argc;
    _argv = iOther._argv;
    _status = iOther._status;
    _nameIndex = iOther._nameIndex;
    _valueStarts = iOther._valueStarts;
}

// The value count rule is 0 for a flag, positive for a number of values and negative for any
// number. A count of -1 in _argCounts means "not given", which differs from 0, "given without
// values".
void KivXalMainArgs::AddArg(const KivUnicodeString& iName, int iNbValues, const KivUnicodeString& iExtra1,
                            const KivUnicodeString& iExtra2) {
    _status |= aaAdded;
    ClearResults();
    _argNames.Append(iName);
    _argNbValues.Append(iNbValues);
    _argCounts.Append(-1);
    _argExtra1.Append(iExtra1);
    _argExtra2.Append(iExtra2);
    // Taken after the append, the size is the new entry's index. emplace keeps an existing key, so
    // a name declared twice still leads to its first entry.
    _nameIndex.emplace(iName, _argNames.Size());
}

void KivXalMainArgs::AddArg(const KivUnicodeString& iName, int iNbValues) {
    AddArg(iName, iNbValues, KivUnicodeString(), KivUnicodeString());
}

void KivXalMainArgs::AddRepeatedArg(const KivUnicodeString& iName, int iNbValues) {
    AddRepeatedArg(iName, iNbValues, KivUnicodeString(), KivUnicodeString());
}

void KivXalMainArgs::AddRepeatedArg(const KivUnicodeString& iName, int iNbValues,
                                    const KivUnicodeString& iExtra1, const KivUnicodeString& iExtra2) {
    AddArg(iName, iNbValues, iExtra1, iExtra2);
    auto found = _nameIndex.find(iName);
    // A negative index marks the argument as repeated. The comparison holds only when the name is
    // new; a name known before keeps its first index and its kind.
    if (found->second == _argNames.Size()) found->second = -found->second;
}

// The vector is kept by pointer, so it must last until the parse has run. A null vector returns
// false and leaves the object uninitialized, which makes Run fail.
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
    // A second call returns the outcome of the first without parsing. After RunStrict this gives
    // the strict outcome, so the queries then read the strict results.
    if (AreArgs(aaRun)) return AreArgs(aaValid);
    _status |= aaRun;
    ParseState state(*this);
    state.prefix = _prefix.ConvertToChar();
    state.invalidStart1 = _invalidStart1.ConvertToChar();
    state.invalidStart2 = _invalidStart2.ConvertToChar();
    bool parsed = ParseTokens(state);
    // Done after a failed parse as well, with what was gathered so far; the queries still report
    // nothing, since aaValid stays unset.
    LayOutValues(state);
    if (parsed) _status |= aaValid;
    return parsed;
}

// Unlike Run, this parses anew at each call, dropping the results of any earlier parse. oError is
// emptied first and holds a text only on failure.
bool KivXalMainArgs::RunStrict(KivUnicodeString& oError) {
    oError = KivUnicodeString();
    if (!AreArgs(aaAdded)) oError = "no argument declared";
    if (!AreArgs(aaInitialized)) oError = "no argument vector";
    if (!oError.IsEmpty()) return false;
    ClearResults();
    _status |= aaRun;
    ParseState state(*this);
    bool parsed = state.ParseStrict(oError);
    LayOutValues(state);
    if (parsed) _status |= aaValid;
    return parsed;
}

// Counts the occurrence, makes the argument current and restarts its per-occurrence value count.
// Values from earlier occurrences stay; StrictOption drops them itself where needed.
void KivXalMainArgs::ParseState::Occur(int iIndex) {
    args.MarkGiven(iIndex);
    if (static_cast<int>(occurrences.size()) < iIndex) occurrences.resize(args._argNames.Size());
    ++occurrences[iIndex - 1];
    current = iIndex;
    // The sign in the name index is the only record that an argument is repeated.
    currentRepeated = args._nameIndex.find(args._argNames[iIndex])->second < 0;
    inOccurrence = 0;
}

// Occur must come first: it raises the count from -1 to 0, without which the first value would be
// counted as 0. The count has to equal the number of positions gathered, because LayOutValues
// computes the starts from it.
void KivXalMainArgs::ParseState::AddValue(int iIndex, int iPosition, int iOffset) {
    if (static_cast<int>(valuesByArg.size()) < iIndex) valuesByArg.resize(args._argNames.Size());
    valuesByArg[iIndex - 1].push_back({iPosition, iOffset});
    ++args._argCounts[iIndex];
    ++inOccurrence;
}

// Words owed to the current option are its values whatever they begin
// with; an option of any number of values takes the words up to the next
// option word.
bool KivXalMainArgs::ParseState::ParseStrict(KivUnicodeString& oError) {
    // The number of words still owed to the current option. With two values declared for -p, "-p
    // -1 x y" takes "-1" and "x", and "y" is unclassified.
    int pending = 0;
    int optionAt = 0;
    for (int i = 1; i < args._argc; ++i) {
        const char* token = WordAt(args._argv, i);
        const bool optionWord = token[0] == '-';
        // The owed words are tested before anything else, so even "--" can be a value. For an
        // option of any number of values, "--" ends the list like any other word starting with a
        // dash.
        if (pending > 0 || (current != 0 && args._argNbValues[current] < 0 && !optionWord)) {
            AddValue(current, i, 0);
            pending -= pending > 0 ? 1 : 0;
            continue;
        }
        current = 0;
        if (std::strcmp(token, "--") == 0) {
            // The inner loop advances the same i to the end, so every word after "--" is
            // unclassified, dashes or not.
            for (++i; i < args._argc; ++i) args._unclassified.Append(KivUnicodeString(args._argv[i]));
            break;
        }
        if (!optionWord) {
            args._unclassified.Append(KivUnicodeString(token));
            continue;
        }
        optionAt = i;
        if (!StrictOption(i, pending, oError)) return false;
    }
    // Words can still be owed here only when the vector ended too early.
    if (pending == 0) return true;
    oError = MissingValues(optionAt);
    return false;
}

// "-name", "--name" or "--name=value"; a one-dash word that names no option
// may be a group of flags.
bool KivXalMainArgs::ParseState::StrictOption(int iPosition, int& oPending, KivUnicodeString& oError) {
    // The caller has checked that the word starts with a dash, so token[1] is at worst the
    // terminating zero. A lone "-" has an empty name, unknown unless it was declared.
    const char* token = WordAt(args._argv, iPosition);
    const bool twoDashes = token[1] == '-';
    const char* name = token + (twoDashes ? 2 : 1);
    // "=" splits only a two-dash word; "-a=b" is looked up whole as "a=b".
    const char* equals = twoDashes ? std::strchr(name, '=') : nullptr;
    const std::size_t nameLength = equals ? static_cast<std::size_t>(equals - name) : std::strlen(name);
    const KivUnicodeString nameText(name, nameLength);
    const int k = args.FindName(nameText);
    // The whole name is tried first, so a declared "ab" wins over the flags "a" and "b" in "-ab".
    if (k == 0 && !twoDashes && nameText.GetLengthInChar() >= 2) return StrictGroup(token, nameText, oError);
    if (k == 0) {
        // The message stops before the "=": "--size=3" is reported as "--size".
        oError = KivUnicodeString("unknown option ") + KivUnicodeString(token, name - token + nameLength);
        return false;
    }
    const int rule = args._argNbValues[k];
    if (equals && rule == 0) {
        oError = KivUnicodeString(token) + KivUnicodeString(": -") + nameText +
                 KivUnicodeString(" takes no value");
        return false;
    }
    Occur(k);
    // A later occurrence replaces the values of an earlier one unless the argument is repeated:
    // "--size=3 --size=5" keeps only "5", though both occurrences count.
    if (!currentRepeated && static_cast<int>(valuesByArg.size()) >= k) {
        valuesByArg[k - 1].clear();
        args._argCounts[k] = 0;
    }
    oPending = rule > 0 ? rule : 0;
    // The text after "=" is the first value, possibly empty. In "--size=3" it starts at offset 7;
    // if two values are declared, one more word is owed. With any number of values, the following
    // words are taken too.
    if (equals) {
        AddValue(k, iPosition, static_cast<int>(equals + 1 - token));
        oPending -= oPending > 0 ? 1 : 0;
    }
    return true;
}

bool KivXalMainArgs::ParseState::StrictGroup(const char* iToken, const KivUnicodeString& iLetters,
                                             KivUnicodeString& oError) {
    // The letters are all checked before any of them is marked, so a refused group changes
    // nothing. A letter that takes a value is reported even when an earlier letter is unknown.
    std::vector<int> flags;
    bool allKnown = true;
    for (int i = 0; i < iLetters.GetLengthInChar(); ++i) {
        const KivUnicodeString letter(iLetters[i], 1);
        const int k = args.FindName(letter);
        if (k != 0 && args._argNbValues[k] != 0) {
            oError = KivUnicodeString(iToken) + KivUnicodeString(": -") + letter +
                     KivUnicodeString(" takes a value and cannot be grouped");
            return false;
        }
        allKnown = allKnown && k != 0;
        flags.push_back(k);
    }
    if (!allKnown) {
        oError = KivUnicodeString("unknown option ") + KivUnicodeString(iToken);
        return false;
    }
    // A letter written twice occurs twice: "-vv" gives two occurrences of "v", provided "vv" is no
    // name itself.
    for (int k : flags) Occur(k);
    current = 0;
    return true;
}

// The option as written (before any "="), and what it needs: its
// declaration's first extra text, which lines up with the arguments only
// while no name was registered by a parse.
KivUnicodeString KivXalMainArgs::ParseState::MissingValues(int iPosition) const {
    // Relies on current still being the option that ran out of words. "--pos=1" with two values
    // declared and no extra text gives "--pos needs 2 values".
    const char* token = WordAt(args._argv, iPosition);
    const char* equals = token[1] == '-' ? std::strchr(token, '=') : nullptr;
    KivUnicodeString text(token, equals ? static_cast<std::size_t>(equals - token) : std::strlen(token));
    text += KivUnicodeString(" needs ");
    const bool aligned = args._argExtra1.Size() == args._argNames.Size();
    if (aligned && !args._argExtra1[current].IsEmpty()) return text + args._argExtra1[current];
    const int rule = args._argNbValues[current];
    if (rule == 1) return text + KivUnicodeString("a value");
    return text + KivUnicodeString(std::to_string(rule).c_str()) + KivUnicodeString(" values");
}

// The lenient parse: a word starting with the prefix is a name even where a value is expected, so
// with "-" as prefix, "-n -1" gives the two names "n" and "1". Entry 0, the program, is skipped.
bool KivXalMainArgs::ParseTokens(ParseState& ioState) {
    for (int i = 1; i < _argc; ++i) {
        KivUnicodeString token(_argv[i]);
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
    // With one value allowed, "-f a -f b" gives a repeated argument both words, as the count
    // restarts at each occurrence; otherwise "b" is unclassified.
    int taken = ioState.currentRepeated ? ioState.inOccurrence : _argCounts[k];
    if (rule == 0 || (rule == 1 && taken == 1)) {
        _unclassified.Append(std::move(iToken));
        // The first word too many ends the argument, so the words after it are unclassified until
        // the next name.
        ioState.current = 0;
        return;
    }
    ioState.AddValue(k, iPosition, 0);
}

bool KivXalMainArgs::ParseNameToken(const KivUnicodeString& iRest, ParseState& ioState) {
    if (iRest.GetLengthInChar() >= 2) {
        // Only names of two or more characters are refused for their start,
        // so a lone space is an ordinary name.
        if (iRest.StartsWith(ioState.invalidStart1)) return false;
        if (iRest.StartsWith(ioState.invalidStart2)) return false;
    }
    int k = FindName(iRest);
    if (k != 0) {
        ioState.Occur(k);
        return true;
    }
    if (iRest.GetLengthInChar() >= 2) return ParseGroup(iRest, ioState);
    // An unknown name of at most one character is accepted and registered, not refused.
    ioState.Occur(RegisterName(iRest));
    return true;
}

// Single-letter names grouped behind one prefix. When one letter is not a
// name, the whole text is registered instead.
bool KivXalMainArgs::ParseGroup(const KivUnicodeString& iRest, ParseState& ioState) {
    // The lookup of all letters comes before any marking: with "z" unknown, "-abz" registers "abz"
    // and leaves "a" and "b" untouched.
    std::vector<int> letters;
    letters.reserve(iRest.GetLengthInChar());
    for (int i = 0; i < iRest.GetLengthInChar(); ++i) {
        int k = FindName(KivUnicodeString(iRest[i], 1));
        if (k == 0) {
            ioState.Occur(RegisterName(iRest));
            return true;
        }
        letters.push_back(k);
    }
    for (int k : letters) {
        // Only flags can be grouped; a letter that takes values fails the whole parse.
        if (_argNbValues[k] != 0) return false;
        ioState.Occur(k);
    }
    ioState.current = 0;
    return true;
}

void KivXalMainArgs::MarkGiven(int iIndex) {
    if (_argCounts[iIndex] == -1) _argCounts[iIndex] = 0;
}

// The new name takes any number of values and counts as given at once. It stays known after
// ClearResults, which only resets its count.
int KivXalMainArgs::RegisterName(const KivUnicodeString& iName) {
    _argNames.Append(iName);
    _argNbValues.Append(-1);
    _argCounts.Append(0);
    int index = _argNames.Size();
    _nameIndex.emplace(iName, index);
    return index;
}

// Indexes start at 1, which leaves 0 for an unknown name; the sign that marks repeated arguments
// is removed.
int KivXalMainArgs::FindName(const KivUnicodeString& iName) const {
    auto found = _nameIndex.find(iName);
    if (found == _nameIndex.end()) return 0;
    return found->second < 0 ? -found->second : found->second;
}

// Lays the gathered values out by ascending argument index and records where
// each argument's values start.
void KivXalMainArgs::LayOutValues(const ParseState& iState) {
    // Each argument has a pair in _valueStarts: its start, then its occurrences. Counts of 2, -1
    // and 1 give the starts 0, 2 and 2, so the third argument's value is _values[3].
    int nbArgs = _argCounts.Size();
    _valueStarts.assign(2 * static_cast<std::size_t>(nbArgs), 0);
    int total = 0;
    for (int k = 1; k <= nbArgs; ++k) {
        _valueStarts[2 * (k - 1)] = total;
        if (k <= static_cast<int>(iState.occurrences.size()))
            _valueStarts[2 * (k - 1) + 1] = iState.occurrences[k - 1];
        if (_argCounts[k] > 0) total += _argCounts[k];
    }
    _values.RemoveAll();
    _values.Reserve(total);
    // The order must be the one the starts were computed in, ascending by argument; an argument
    // without values adds nothing.
    for (const std::vector<ValueAt>& values : iState.valuesByArg) {
        for (const ValueAt& value : values)
            _values.Append(KivUnicodeString(_argv[value.position] + value.offset));
    }
}

// oNbValues is written only on true, and is 0 for an argument given without values.
bool KivXalMainArgs::IsArgSet(KivUnicodeString iName, int& oNbValues) {
    if (!Run()) return false;
    int k = FindName(iName);
    if (k == 0 || _argCounts[k] == -1) return false;
    oNbValues = _argCounts[k];
    return true;
}

// The values are appended to what oValues already holds. An argument given without values returns
// false, as does one not given.
bool KivXalMainArgs::GetArgValues(KivUnicodeString iName, KivListValKivUnicodeString& oValues) {
    int n = 0;
    if (!IsArgSet(iName, n) || n < 1) return false;
    int start = _valueStarts[2 * (FindName(iName) - 1)];
    for (int i = start + 1; i <= start + n; ++i) oValues.Append(_values[i]);
    return true;
}

// 0 stands for a failed parse as well as for an argument not given.
int KivXalMainArgs::GetNbArgOccurrences(KivUnicodeString iName) {
    int n = 0;
    if (!IsArgSet(iName, n)) return 0;
    return _valueStarts[2 * (FindName(iName) - 1) + 1];
}

bool KivXalMainArgs::GetUnclassifiedArgs(KivListValKivUnicodeString& oUnclassified) {
    if (!Run()) return false;
    oUnclassified = _unclassified;
    return true;
}

// An argument with the values "a" and "b" gives "[1] : a b" and a newline; a failed parse reads
// like an argument not given.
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
    // The declarations and the vector stay in force, so the next Run can parse again.
    _status &= ~static_cast<unsigned int>(aaRun | aaValid);
    for (int k = 1; k <= _argCounts.Size(); ++k) _argCounts[k] = -1;
    _values.RemoveAll();
    _unclassified.RemoveAll();
    _valueStarts.clear();
}
