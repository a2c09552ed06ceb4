#pragma once

// The locale's character type, made UTF-8 before the QApplication is made.

// Qt reads its text as UTF-8 whatever the locale says, and from 6.8 on
// switches a character type that is not UTF-8 (LC_ALL=C, as cron and a bare
// environment give) to a UTF-8 one itself, with four lines on stderr at every
// start. The same choice is made here first, in the environment that Qt
// reads: the same locale in UTF-8 where it is installed, else C.UTF-8. Every
// other category keeps its locale.
void choose_utf8_locale();
