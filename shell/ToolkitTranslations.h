#pragma once

class QCoreApplication;

// Loads the toolkit's own Chinese texts (file dialogs, standard buttons, edit menus) into
// the application, from the toolkit's translations folder or a "translations" folder
// beside the program. False when they are not installed; the texts then stay English.
bool LoadToolkitTranslations(QCoreApplication& app);
