// Path decomposition, recomposition with every mask, and normalisation to
// both separators.
#include "FuzzInput.h"
#include "KivXalFile.h"

// Builds a path object from one string and another from two, and puts both through the same
// queries, copying, climbing and normalisation. Input ends early without harm, as exhausted reads
// give empty strings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
    QuietChecks();
    FuzzInput input(iData, iSize);
    const KivUnicodeString first = input.TakeString();
    const KivUnicodeString second = input.TakeString();
    KivXalFile whole(first);
    KivXalFile pair(first, second);
    for (KivXalFile* file : {&whole, &pair}) {
        // Masks 0 to 7 cover every combination of the bits 1, 2 and 4.
        for (int mask = 0; mask < 8; ++mask) {
            (void)file->Get(mask).ConvertToChar();
            (void)file->Has(mask);
            (void)file->HasSpaces(mask);
        }
        KivXalFile copy(*file);
        if (!copy.IsEqualTo(*file)) __builtin_trap();
        copy.AddDirectoryToPath(second);
        KivUnicodeString last;
        // Ends only when ChangeUpDirectory returns false, so a path that never runs out shows up
        // as a hang.
        while (copy.ChangeUpDirectory(&last)) {}
        // Separate copies let both normalisations start from the same unmodified path.
        KivXalFile toSlash(*file), toBackslash(*file);
        toSlash.Normalize(KivXalFile::_UnxDirSep);
        toBackslash.Normalize(KivXalFile::_WinDirSep);
        (void)toSlash.Get(7);
        (void)toBackslash.Get(7);
    }
    KivUnicodeString corrected = first;
    KivXalFile::CorrectSeparators(corrected, second);
    (void)KivXalFile::GetUniqueOrOSSeparator(first);
    return 0;
}
