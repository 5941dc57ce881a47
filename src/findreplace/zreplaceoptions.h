#ifndef ZREPLACEOPTIONS_H
#define ZREPLACEOPTIONS_H

// The replace-only option bits, shared by the replace engine and the replace
// dialog so that neither has to include the other. They live in the bit space
// of ZFind::Options.
namespace ZReplaceOption
{
constexpr long PromptOnReplace = 256;
constexpr long BackReference = 512;
// A replacement takes the case of the occurrence it replaces: all capitals,
// or a capital first letter; any other occurrence gets it as written.
constexpr long PreserveCase = 1024;
// \U and \L convert the case of the replacement up to \E, \u and \l that
// of its next character (captured text included).
constexpr long CaseConversion = 2048;
}

#endif
