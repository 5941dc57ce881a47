#ifndef QUELORA_TEST_TESTLANGUAGE_H
#define QUELORA_TEST_TESTLANGUAGE_H

namespace QueloraTest
{

// Makes messages come from the catalogues compiled in the build tree.
void useBuildTreeCatalogues();

// Switches the language of translated messages as an application would
// ("de", "pl"; empty for English). Takes effect for the next lookup.
void switchLanguage(const char *language);

} // namespace QueloraTest

#endif
