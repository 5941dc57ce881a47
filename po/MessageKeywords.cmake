# The message functions of the translation library, as xgettext keywords:
# the text argument, "c" marking a context and a second number the plural.
# Every translation macro of platform/i18n/zlocalizedstring.h is listed here.
set(QUELORA_MESSAGE_KEYWORDS
    zi18n:1 zi18nc:1c,2 zi18np:1,2 zi18ncp:1c,2,3 zxi18nc:1c,2
    zli18n:1 zli18nc:1c,2 zli18np:1,2 zlxi18nc:1c,2)
