// Resource ids of the install folder chooser (dialog 102).
#pragma once

#define IDD_INSTALL_FOLDER        102
#define IDC_INSTALL_FOLDER_LABEL  101
#define IDC_INSTALL_FOLDERS_LABEL 102
#define IDC_INSTALL_FOLDER_EDIT   103
#define IDC_INSTALL_FOLDER_TREE   104
