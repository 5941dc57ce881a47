#ifndef ZREPLACEOPTIONS_H
#define ZREPLACEOPTIONS_H

// The replace-only option bits, shared by the replace engine and the replace
// dialog so that neither has to include the other. They live in the bit space
// of ZFind::Options.
namespace ZReplaceOption
{
constexpr long PromptOnReplace = 256;
constexpr long BackReference = 512;
}

#endif
