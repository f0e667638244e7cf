// The installation: its registry folder, texts, territory and user data
// folder, and the installer's actions.
//
// The registry folder is "Software\Corvane\" followed by the product name,
// under the current user or the local machine; it is set once by
// InstallInitialize, which every registry operation of this module needs.
// Values under it: "Path" (the installed program file), "Src", "CD" and
// "Territory" (a DWORD).
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

constexpr uint32_t INSTALL_STRINGS = 15;

// Client start-up, once: the 15 installer texts (kept by pointer; they must
// live for the run) and the product's 16-byte application identifier.
void        InstallInitialize(const char* const texts[INSTALL_STRINGS], const uint8_t appId[16]);
// Text index (below 15, asserted).
const char* InstallGetString(uint32_t index);
// The game name (text 0) as a wide string.
const wchar_t* IInStrGetLocalizedGameName();
const uint8_t* InstallGetAppId();
// "Software\Corvane\" + product name (asserts InstallInitialize was called).
const wchar_t* InstallGetRegistryFolder();

// "Path" of the user's scope, else the machine's, as a full path; 1, or 0
// with an empty out.
uint32_t InstallGetPath(uint32_t chars, wchar_t* out);
// "CD" the same way.
uint32_t InstallGetCdPath(uint32_t chars, wchar_t* out);
// "Territory" of the user's scope, else the machine's; -1 when neither has it.
int32_t  InstallGetTerritory();
// Writes "Territory" in each scope where "Path" is found (machine first);
// nothing when not installed.
void     InstallSetTerritory(uint32_t territory);

// The per-user data folder: the program's folder before Windows Vista, else
// the documents folder joined with the game name (empty when the documents
// folder cannot be had).
void InstallGetUserDataPath(wchar_t* out, uint32_t chars);

// Text index as a wide string (at most chars characters).
void     InstallGetStringW(uint32_t index, uint32_t chars, wchar_t* out);
// Sets each control's text (control id 0: the dialog itself) to the installer
// text of the same position in textIndexes.
void     InstallSetDialogTexts(void* dialog, uint32_t count, const uint32_t controlIds[],
                               const uint32_t textIndexes[]);
// Writes the chapter value ("Chapter <n>" = "1") in each scope where "Path" is
// found.
void     InstallSetChapter(uint32_t chapter);
// A special folder (CSIDL_*, with CSIDL_FLAG_CREATE when wanted); 1, or 0
// with an empty out.
uint32_t InstallGetSpecialFolder(uint32_t folderId, uint32_t chars, wchar_t* out);
// ShellExecuteEx with a request in wide strings (SEE_MASK_UNICODE set);
// converted to the ANSI call on systems that need it. The call's result.
int32_t  InAnsiShellExecuteEx(void* request);

// --- The installer's actions -------------------------------------------------
//
// An installation is an ordered list of actions performed in order with a
// fall-back from machine-wide to per-user scope, rolled back on failure, and
// replayed backwards for uninstallation.

enum : uint32_t {
    INSTALL_MACHINE  = 1,   // machine-wide scope
    INSTALL_USER     = 2,   // per-user scope
    INSTALL_OPTIONAL = 4,   // a failed Install is tolerated
    INSTALL_NOTIFY   = 8,   // tell the shell the folder of a new shortcut changed
};

class CInstallAction {
public:
    explicit CInstallAction(uint32_t flags) : m_flags(flags) {}
    virtual ~CInstallAction() = default;
    // 1 on success.
    virtual uint32_t Install() = 0;
    virtual void     Remove()  = 0;
    uint32_t         m_flags;
};
typedef TArray<CInstallAction*> InstallActionList;

// The list for program path P, writing the program file F with the image
// (no image bytes: the list of an uninstallation).
void     InstallBuildActions(InstallActionList* list, const wchar_t* programPath, const wchar_t* fileToWrite,
                             const void* image, uint32_t bytes);
// Performs the list with the scope fall-back; 1 on success, else 0 after the
// rollback. *scope (may be null) gets the chosen scope bits.
uint32_t InstallPerformActions(InstallActionList* list, uint32_t* scope);
// Removes every action of the scope (and the unscoped ones), last first.
void     InstallRemoveActions(InstallActionList* list, uint32_t scope);
void     InstallDestroyActions(InstallActionList* list);
// The file InstallRun writes for a target: the target, or the target with
// ".tmp" when it is the running program.
void     InstallGetWriteTarget(const wchar_t* target, wchar_t* out, uint32_t chars);

// 1 when the user may install; else 0 (with its own message, or an elevated
// relaunch asked for).
uint32_t InstallIsAdministrator();
// Starts the program again elevated ("runas") when that was asked for.
void     InstallRelaunchElevated();
// Installs the signed program image at target and hands over to it
// (OsPatchInstall with the argument as image flag). 0 when the image is
// refused (nothing written) or the installation failed (rolled back).
uint32_t InstallRun(const void* image, uint32_t bytes, const wchar_t* target, uint32_t argument);
// Removes the installation of the scope where "Path" is found, its registry
// folders, and reports it to the user.
void     InstallUninstall();

// A batch file in the user's temporary folder (a new unique name) that deletes
// the program file as soon as it can, then its folder and itself; started
// hidden at idle priority. 1 when started.
uint32_t InstallStartDeleteBatch(const wchar_t* programFile);
// The batch's text for the program file and the batch's own path (every '%'
// doubled). Narrow, into at most chars bytes.
void     InstallBuildDeleteBatch(char* out, uint32_t chars, const wchar_t* programFile, const wchar_t* batchPath);

// --- Shell registration and shortcuts ------------------------------------

// Start-menu and desktop shortcuts (with the web-site shortcuts).
void     InstallAddShortcutActions(InstallActionList* list, const wchar_t* programPath);
// Game Explorer tasks (or the upgrade-discovery values before Vista) and the
// Media Center entries.
void     InstallAddShellRegistration(InstallActionList* list, const wchar_t* programPath);
// The Media Center link file's text (CR LF lines), narrow.
void     InstallBuildMediaCenterLink(char* out, uint32_t chars, const char* gameName, const char* shortcutPath);
// The Media Center thumbnail (a JPEG image).
const uint8_t* InstallGetMceImage(uint32_t* bytes);

// --- The install folder ------------------------------------------------------

// The proposed folder: the registered installation's folder; else the running
// program's folder unless it is the stand-alone downloader; else the first of
// the program-files folder, the documents folder and the "ProgramFilesDir"
// value that can take the game's folder (joined with the game name), else
// "C:\" joined with it.
void     InstallGetDefaultFolder(uint32_t chars, wchar_t* out);
// The modal chooser (dialog 102) opened on path; 1 with the chosen full path
// in path, 0 when cancelled.
uint32_t InstallChooseFolder(uint32_t chars, wchar_t* path);
// Checks that the folder can be created and written and has room (3600 MB on
// the NT family, else 2000); folders made for the check are removed again.
// 1 with path made full, or 0 after a message box (owner, else the current
// dialog window).
uint32_t InstallValidateFolder(void* owner, uint32_t chars, wchar_t* path);
// Creates the folder and "_temp$.dat" in it: 0 with path made full, or the
// system error (3 for an empty path). Created folders stay.
uint32_t InstallProbeFolder(wchar_t* path, uint32_t chars);
// Whether candidate joined with the game name passes the probe (the folders
// made for it are removed again).
uint32_t InstallProbeGameFolder(const wchar_t* candidate);
// Test hook: the free space the check sees (~0: the volume's own).
void     InstallTestSetFreeSpace(uint64_t bytes);

// Test hooks: the product name of the registry folders (before
// InstallInitialize), and a machine scope that fails every Install (as for a
// user without administrator rights).
void     InstallTestSetProductName(const wchar_t* name);
void     InstallTestFailMachineScope(uint32_t fail);
// The product name in force (the registry folder's last part).
const wchar_t* InstallGetProductName();
