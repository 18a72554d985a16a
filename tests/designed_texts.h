// The program's own texts that many tests compare what it shows or traces with: dialog
// titles, questions, prompts and the openings of its error messages. Macros, so that they
// join the literals beside them ("*** Question *** | Save Changes?\n" is
// TITLE_QUESTION " | " TEXT_SAVE_CHANGES "\n") and every comparison keeps its form.
#pragma once

// The titles of the dialogs.
#define TITLE_MESSAGE "**** Message ****"
#define TITLE_QUESTION "*** Question ***"
#define TITLE_ERROR "**** ERROR ****"
#define TITLE_TEXT_INPUT "****  Text Input  ****"

// The questions.
#define TEXT_SAVE_CHANGES "Save Changes?"
#define TEXT_REALLY_QUIT "Do you really want to Quit?"
#define TEXT_RECOVER "Recover Unsaved Changes?"

// The name prompts.
#define TEXT_OPEN_NAME "Open File Name"
#define TEXT_SAVE_AS_NAME "Save As File Name"
#define TEXT_EXPORT_NAME "Export File Name"
#define TEXT_IMPORT_NAME "Import File Name"

// The error messages, up to the name they report on.
#define TEXT_ERROR_OPENING "Error Opening"
#define TEXT_ERROR_SAVING "ERROR Saving File"
#define TEXT_ERROR_IMPORTING "Error Importing"
#define TEXT_ERROR_EXPORTING "Error Exporting"
#define TEXT_ERROR_READING "Error Reading"
#define TEXT_ERROR_WRITING "Error Writing"
#define TEXT_ERROR_REMOVING "Error Removing"

// The File menu's last entry.
#define TEXT_EXIT_ENTRY " eXit "
