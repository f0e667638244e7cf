// The install folder: the proposal, the chooser dialog (102) with its folder
// tree, and the check that a chosen folder can be created, written and has
// room.
#include "base/os/win32/install/InFolderRes.h"
#include "base/os/win32/install/InstallPrivate.h"
#include "base/os/win32/OsFile.h"
#include "base/os/win32/OsPath.h"
#include "base/os/win32/OsReg.h"
#include "base/os/OsString.h"
#include "base/os/win32/OsWindow.h"
#include "base/os/Err.h"
#include "base/rtl/Path.h"
#include "base/rtl/Str.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <cstdio>

constexpr uint64_t INSTALL_FREE_SPACE_REAL = ~0ull;
static uint64_t    s_testFreeSpace         = INSTALL_FREE_SPACE_REAL;   // test hook

void InstallTestSetFreeSpace(uint64_t bytes) { s_testFreeSpace = bytes; }

// --- Probing a folder -------------------------------------------------------

// The deepest existing ancestor of a full path (itself when it exists).
static void InstallExistingAncestor(const wchar_t* full, wchar_t* out) {
    StrCopy(out, full, PATH_CHARS);
    for (;;) {
        DWORD attributes = OsGetFileAttributes(out);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return;
        uint32_t len = (uint32_t)wcslen(out);
        while (len && (out[len - 1] == L'\\' || out[len - 1] == L'/'))
            out[--len] = 0;
        wchar_t* slash = wcsrchr(out, L'\\');
        if (!slash || slash - out < 3) {
            out[0] = 0;
            return;
        }
        *slash = 0;
    }
}

// Removes the empty directories from path up to (not including) ancestor;
// levels that do not exist are passed over.
static void InstallRemoveCreated(const wchar_t* path, const wchar_t* ancestor) {
    wchar_t dir[PATH_CHARS];
    StrCopy(dir, path, PATH_CHARS);
    uint32_t keep = (uint32_t)wcslen(ancestor);
    for (;;) {
        uint32_t len = (uint32_t)wcslen(dir);
        while (len && (dir[len - 1] == L'\\' || dir[len - 1] == L'/'))
            dir[--len] = 0;
        if (len <= keep)
            return;
        if (OsGetFileAttributes(dir) != INVALID_FILE_ATTRIBUTES && !OsRemoveDirectory(dir))
            return;
        wchar_t* slash = wcsrchr(dir, L'\\');
        if (!slash)
            return;
        *slash = 0;
    }
}

// 0 and the full path in path, or a system error code (3 for an empty path).
// *ancestor (PATH_CHARS) gets the deepest folder that existed before.
static uint32_t InstallProbe(wchar_t* path, uint32_t chars, wchar_t* ancestor) {
    ancestor[0] = 0;
    if (!path[0])
        return ERROR_PATH_NOT_FOUND;
    wchar_t full[PATH_CHARS];
    if (!OsGetFullPathName(path, PATH_CHARS, full, nullptr) || wcslen(full) >= chars)
        return GetLastError() ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
    InstallExistingAncestor(full, ancestor);
    uint32_t error = PathCreateDirectory(full, PATH_CREATE_PARENTS | PATH_CREATE_SYSERR);
    if (error) {
        InstallRemoveCreated(full, ancestor);
        return error;
    }
    wchar_t probe[PATH_CHARS];
    PathJoin(probe, full, L"_temp$.dat", PATH_CHARS);
    HANDLE file = OsCreateFile(probe, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        InstallRemoveCreated(full, ancestor);
        return error ? error : ERROR_ACCESS_DENIED;
    }
    CloseHandle(file);
    StrCopy(path, full, chars);
    return 0;
}

uint32_t InstallProbeFolder(wchar_t* path, uint32_t chars) {
    ASSERT(path && chars);
    wchar_t ancestor[PATH_CHARS];
    return InstallProbe(path, chars, ancestor);
}

uint32_t InstallProbeGameFolder(const wchar_t* candidate) {
    ASSERT(candidate);
    wchar_t path[PATH_CHARS], ancestor[PATH_CHARS];
    PathJoin(path, candidate, IInStrGetLocalizedGameName(), PATH_CHARS);
    uint32_t error = InstallProbe(path, PATH_CHARS, ancestor);
    if (!error)
        InstallRemoveCreated(path, ancestor);
    return error == 0;
}

static uint64_t InstallFreeBytes(const wchar_t* path) {
    return s_testFreeSpace != INSTALL_FREE_SPACE_REAL ? s_testFreeSpace : OsGetDiskFreeSpace(path);
}

uint32_t InstallValidateFolder(void* owner, uint32_t chars, wchar_t* path) {
    ASSERT(path && chars);
    wchar_t  ancestor[PATH_CHARS];
    char     message[1024] = "";
    uint32_t error = InstallProbe(path, chars, ancestor);
    if (error) {
        wchar_t system[256];
        OsFormatSystemError(error, 256, system);
        snprintf(message, sizeof(message), "%s %S (%u)", InstallGetString(error == ERROR_PATH_NOT_FOUND ? 4 : 5),
                 system, (unsigned)error);
    } else {
        uint32_t required  = InstallIsNtFamily() ? 3600 : 2000;
        uint64_t available = InstallFreeBytes(path) / 1000000;
        if (available < required)
            snprintf(message, sizeof(message), InstallGetString(13), (unsigned)required,
                     (unsigned)(available > 0xFFFFFFFFu ? 0xFFFFFFFFu : available));
        InstallRemoveCreated(path, ancestor);
    }
    if (!message[0])
        return 1;
    MessageBoxA((HWND)(owner ? owner : OsWindowGetCurrent()), message, InstallGetString(4), MB_OK);
    return 0;
}

// --- The proposal -------------------------------------------------------------

void InstallGetDefaultFolder(uint32_t chars, wchar_t* out) {
    ASSERT(chars);
    ASSERT(out);
    ASSERT(*IInStrGetLocalizedGameName());
    wchar_t path[PATH_CHARS], candidate[PATH_CHARS];
    out[0] = 0;
    if (InstallGetPath(PATH_CHARS, path)) {
        PathGetDirectory(candidate, path, PATH_CHARS);
        StrCopy(out, candidate, chars);
        return;
    }
    PathGetProgramName(path, PATH_CHARS);
    const wchar_t* name = PathGetFilename(path);
    if (StrCmpI(name, L"VeRovud.exe") && StrCmpI(name, L"VeRovudFull.exe")) {
        PathGetDirectory(candidate, path, PATH_CHARS);
        StrCopy(out, candidate, chars);
        return;
    }
    const uint32_t folders[] = {CSIDL_PROGRAM_FILES, CSIDL_PERSONAL};
    for (uint32_t folder : folders)
        if (InstallGetSpecialFolder(folder, PATH_CHARS, candidate) && InstallProbeGameFolder(candidate)) {
            PathJoin(path, candidate, IInStrGetLocalizedGameName(), PATH_CHARS);
            StrCopy(out, path, chars);
            return;
        }
    OsRegKey key = OsRegOpenKey(OsRegRootLocalMachine(), L"Software\\Microsoft\\Windows\\CurrentVersion", OS_REG_READ);
    OsRegGetString(key, L"ProgramFilesDir", PATH_CHARS, candidate);
    OsRegCloseKey(key);
    if (!candidate[0] || !InstallProbeGameFolder(candidate))
        StrCopy(candidate, L"C:\\", PATH_CHARS);
    PathJoin(path, candidate, IInStrGetLocalizedGameName(), PATH_CHARS);
    StrCopy(out, path, chars);
}

// --- The chooser dialog -------------------------------------------------------

namespace {

struct FolderItem {
    LPITEMIDLIST  full;     // parent list + child (shell allocator)
    IShellFolder* folder;   // the folder the item belongs to (referenced)
};

struct CInstallFolderDlg {
    HWND          dialog;
    HWND          tree;
    HWND          edit;
    HFONT         font;
    wchar_t*      path;      // the caller's buffer
    uint32_t      chars;
    wchar_t       original[PATH_CHARS];
    IMalloc*      malloc;
    IShellFolder* desktop;
};

LPITEMIDLIST ConcatIdList(IMalloc* malloc, LPCITEMIDLIST parent, LPCITEMIDLIST child) {
    UINT parentBytes = 0, childBytes = 0;
    for (LPCITEMIDLIST p = parent; p && p->mkid.cb; p = (LPCITEMIDLIST)((const BYTE*)p + p->mkid.cb))
        parentBytes += p->mkid.cb;
    for (LPCITEMIDLIST p = child; p && p->mkid.cb; p = (LPCITEMIDLIST)((const BYTE*)p + p->mkid.cb))
        childBytes += p->mkid.cb;
    BYTE* list = (BYTE*)malloc->Alloc(parentBytes + childBytes + sizeof(USHORT));
    if (!list)
        return nullptr;
    if (parentBytes)
        memcpy(list, parent, parentBytes);
    if (childBytes)
        memcpy(list + parentBytes, child, childBytes);
    memset(list + parentBytes + childBytes, 0, sizeof(USHORT));
    return (LPITEMIDLIST)list;
}

// The last item id of a list (inside it).
LPCITEMIDLIST LastId(LPCITEMIDLIST list) {
    LPCITEMIDLIST last = list;
    for (LPCITEMIDLIST p = list; p && p->mkid.cb; p = (LPCITEMIDLIST)((const BYTE*)p + p->mkid.cb))
        last = p;
    return last;
}

// Whether a child of folder belongs in the tree.
bool FolderItemShown(IShellFolder* folder, LPCITEMIDLIST child, ULONG* attributes) {
    *attributes = SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_HIDDEN | SFGAO_COMPRESSED | SFGAO_FOLDER |
                  SFGAO_HASSUBFOLDER | SFGAO_LINK;
    if (FAILED(folder->GetAttributesOf(1, &child, attributes)))
        return false;
    if (!(*attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)) || (*attributes & (SFGAO_HIDDEN | SFGAO_COMPRESSED)))
        return false;
    SHDESCRIPTIONID description = {};
    if (SUCCEEDED(SHGetDataFromIDListW(folder, child, SHGDFIL_DESCRIPTIONID, &description, sizeof(description))) &&
        description.dwDescriptionId >= 5 && description.dwDescriptionId <= 17)
        return description.dwDescriptionId == SHDID_COMPUTER_FIXED || description.dwDescriptionId == SHDID_COMPUTER_RAMDISK ||
               description.dwDescriptionId == SHDID_COMPUTER_OTHER;
    return true;
}

// A display name in any of the shell's three forms (a wide one is freed).
void StrRetToName(STRRET* ret, LPCITEMIDLIST child, wchar_t* name, uint32_t chars) {
    switch (ret->uType) {
        case STRRET_WSTR:
            StrCopy(name, ret->pOleStr ? ret->pOleStr : L"", chars);
            CoTaskMemFree(ret->pOleStr);
            break;
        case STRRET_CSTR: OsStrToWide(name, ret->cStr, chars); break;
        case STRRET_OFFSET:
            if (ret->uOffset < child->mkid.cb)
                OsStrToWide(name, (const char*)child + ret->uOffset, chars);
            break;
        default: break;
    }
}

HTREEITEM InsertFolderItem(CInstallFolderDlg* dlg, HTREEITEM parent, IShellFolder* folder, LPCITEMIDLIST parentList,
                           LPCITEMIDLIST child, ULONG attributes) {
    FolderItem* item = new FolderItem{ConcatIdList(dlg->malloc, parentList, child), folder};
    if (!item->full) {
        delete item;
        return nullptr;
    }
    folder->AddRef();
    wchar_t name[MAX_PATH] = L"";
    STRRET  ret;
    if (SUCCEEDED(folder->GetDisplayNameOf(child, SHGDN_INFOLDER, &ret)))
        StrRetToName(&ret, child, name, MAX_PATH);
    SHFILEINFOW info = {};
    UINT        overlay = (attributes & SFGAO_LINK) ? SHGFI_LINKOVERLAY : 0;
    SHGetFileInfoW((LPCWSTR)item->full, 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | overlay);
    int image = info.iIcon;
    SHGetFileInfoW((LPCWSTR)item->full, 0, &info, sizeof(info),
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON | overlay);
    TVINSERTSTRUCTW insert    = {};
    insert.hParent            = parent;
    insert.hInsertAfter       = TVI_LAST;
    insert.item.mask          = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    insert.item.pszText       = name;
    insert.item.lParam        = (LPARAM)item;
    insert.item.iImage        = image;
    insert.item.iSelectedImage = info.iIcon;
    insert.item.cChildren     = (attributes & SFGAO_FOLDER) && (attributes & SFGAO_HASSUBFOLDER) ? 1 : 0;
    HTREEITEM inserted = (HTREEITEM)SendMessageW(dlg->tree, TVM_INSERTITEMW, 0, (LPARAM)&insert);
    if (!inserted) {
        folder->Release();
        dlg->malloc->Free(item->full);
        delete item;
    }
    return inserted;
}

FolderItem* ItemData(HWND tree, HTREEITEM handle) {
    TVITEMW item = {};
    item.mask    = TVIF_PARAM;
    item.hItem   = handle;
    return SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&item) ? (FolderItem*)item.lParam : nullptr;
}

int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM folder) {
    HRESULT result = ((IShellFolder*)folder)->CompareIDs(0, LastId(((FolderItem*)a)->full), LastId(((FolderItem*)b)->full));
    return (short)HRESULT_CODE(result);
}

// Fills an item that has no children yet with its subfolders.
void ExpandItem(CInstallFolderDlg* dlg, HTREEITEM handle) {
    if (SendMessageW(dlg->tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)handle))
        return;
    FolderItem*   data   = ItemData(dlg->tree, handle);
    IShellFolder* folder = nullptr;
    if (!data)
        return;
    if (!data->full->mkid.cb) {
        folder = dlg->desktop;
        folder->AddRef();
    } else if (FAILED(data->folder->BindToObject(LastId(data->full), nullptr, IID_IShellFolder, (void**)&folder))) {
        folder = nullptr;
    }
    uint32_t inserted = 0;
    IEnumIDList* list = nullptr;
    if (folder && SUCCEEDED(folder->EnumObjects(dlg->dialog, SHCONTF_FOLDERS, &list)) && list) {
        LPITEMIDLIST child = nullptr;
        while (list->Next(1, &child, nullptr) == S_OK) {
            ULONG attributes = 0;
            if (FolderItemShown(folder, child, &attributes) &&
                InsertFolderItem(dlg, handle, folder, data->full, child, attributes))
                ++inserted;
            dlg->malloc->Free(child);
        }
        list->Release();
        TVSORTCB sort = {handle, CompareItems, (LPARAM)folder};
        SendMessageW(dlg->tree, TVM_SORTCHILDRENCB, 0, (LPARAM)&sort);
    }
    if (folder)
        folder->Release();
    if (!inserted) {
        TVITEMW item   = {};
        item.mask      = TVIF_CHILDREN;
        item.hItem     = handle;
        item.cChildren = 0;
        SendMessageW(dlg->tree, TVM_SETITEMW, 0, (LPARAM)&item);
    }
}

void SelectItem(CInstallFolderDlg* dlg, HTREEITEM handle) {
    FolderItem* data = ItemData(dlg->tree, handle);
    wchar_t     path[MAX_PATH], joined[PATH_CHARS];
    if (data && SHGetPathFromIDListW(data->full, path) && path[0]) {
        PathJoin(joined, path, IInStrGetLocalizedGameName(), PATH_CHARS);
        SetWindowTextW(dlg->edit, joined);
    } else {
        SetWindowTextW(dlg->edit, dlg->original);
    }
}

void StartDialog(HWND dialog, CInstallFolderDlg* dlg) {
    OsWindowCenter(dialog);
    dlg->dialog = dialog;
    SetWindowLongPtrW(dialog, GWLP_USERDATA, (LONG_PTR)dlg);
    static const uint32_t controls[] = {0, IDOK, IDCANCEL, IDC_INSTALL_FOLDER_LABEL, IDC_INSTALL_FOLDERS_LABEL};
    static const uint32_t texts[]    = {3, 6, 7, 1, 2};
    InstallSetDialogTexts(dialog, 5, controls, texts);
    dlg->tree = GetDlgItem(dialog, IDC_INSTALL_FOLDER_TREE);
    dlg->edit = GetDlgItem(dialog, IDC_INSTALL_FOLDER_EDIT);
    dlg->font = InstallIsNtFamily() ? CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                                  OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 34,
                                                  "MS Shell Dlg")
                                      : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    const int fontControls[] = {IDC_INSTALL_FOLDER_EDIT, IDC_INSTALL_FOLDER_LABEL, IDC_INSTALL_FOLDERS_LABEL, IDOK, IDCANCEL};
    for (int id : fontControls)
        SendDlgItemMessageW(dialog, id, WM_SETFONT, (WPARAM)dlg->font, FALSE);
    SetWindowTextW(dlg->edit, dlg->path);
    SHFILEINFOW info = {};
    HIMAGELIST images = (HIMAGELIST)SHGetFileInfoW(L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    SendMessageW(dlg->tree, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)images);
    if (FAILED(SHGetMalloc(&dlg->malloc)))
        dlg->malloc = nullptr;
    if (FAILED(SHGetDesktopFolder(&dlg->desktop)))
        dlg->desktop = nullptr;
    LPITEMIDLIST root = nullptr;
    if (dlg->malloc && dlg->desktop && SUCCEEDED(SHGetSpecialFolderLocation(dialog, CSIDL_DESKTOP, &root)) && root) {
        ULONG attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
        InsertFolderItem(dlg, TVI_ROOT, dlg->desktop, nullptr, root, attributes);
        dlg->malloc->Free(root);
    }
}

void EndFolderDialog(CInstallFolderDlg* dlg) {
    if (dlg->tree)
        SendMessageW(dlg->tree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
    if (dlg->font && dlg->font != (HFONT)GetStockObject(DEFAULT_GUI_FONT))
        DeleteObject(dlg->font);
    if (dlg->desktop)
        dlg->desktop->Release();
    if (dlg->malloc)
        dlg->malloc->Release();
    dlg->font    = nullptr;
    dlg->desktop = nullptr;
    dlg->malloc  = nullptr;
}

INT_PTR CALLBACK FolderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    CInstallFolderDlg* dlg = (CInstallFolderDlg*)GetWindowLongPtrW(dialog, GWLP_USERDATA);
    switch (message) {
        case WM_INITDIALOG: StartDialog(dialog, (CInstallFolderDlg*)lParam); return TRUE;
        case WM_COMMAND:
            if (!dlg)
                return FALSE;
            if (LOWORD(wParam) == IDOK) {
                wchar_t text[PATH_CHARS];
                GetWindowTextW(dlg->edit, text, PATH_CHARS);
                if (InstallValidateFolder(dialog, PATH_CHARS, text)) {
                    StrCopy(dlg->path, text, dlg->chars);
                    EndDialog(dialog, 1);
                }
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            return FALSE;
        case WM_NOTIFY: {
            const NMHDR* header = (const NMHDR*)lParam;
            if (!dlg || header->idFrom != IDC_INSTALL_FOLDER_TREE)
                return FALSE;
            const NMTREEVIEWW* view = (const NMTREEVIEWW*)lParam;
            if (header->code == TVN_ITEMEXPANDINGW && view->action == TVE_EXPAND)
                ExpandItem(dlg, view->itemNew.hItem);
            else if (header->code == TVN_SELCHANGEDW)
                SelectItem(dlg, view->itemNew.hItem);
            else if (header->code == TVN_DELETEITEMW) {
                FolderItem* item = (FolderItem*)view->itemOld.lParam;
                if (item) {
                    if (dlg->malloc)
                        dlg->malloc->Free(item->full);
                    item->folder->Release();
                    delete item;
                }
            }
            return FALSE;
        }
        case WM_DESTROY:
            if (dlg)
                EndFolderDialog(dlg);
            return FALSE;
        default: return FALSE;
    }
}

}  // namespace

uint32_t InstallChooseFolder(uint32_t chars, wchar_t* path) {
    ASSERT(chars);
    ASSERT(path);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    CInstallFolderDlg dlg = {};
    dlg.path  = path;
    dlg.chars = chars;
    StrCopy(dlg.original, path, PATH_CHARS);
    INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_INSTALL_FOLDER),
                                     (HWND)OsWindowGetCurrent(), FolderDialogProc, (LPARAM)&dlg);
    ASSERT(result != -1);
    return result == 1;
}
