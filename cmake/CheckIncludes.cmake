# The include rules of the tree, checked on every build:
#   - plug-in code (lumivare/, gavelin/, brimset/, the fixture modules of tests/modules/), shared/ and the
#     SDK's own sources (host/sdk/) include only the SDK: nothing of host/control/ or host/src/;
#   - host/ and shared/ include nothing from a plug-in folder;
#   - none of them reaches around its include path with "..";
#   - the main plug-in's folders are layers: a folder includes only the folders its row of
#     `lumivare_layers` names, so no loop runs between them.
# The compilers' include paths already refuse most of this; the check also catches a header reached by
# a relative path, and names every offence at once.
#
#   cmake -DROOT=<source tree> -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "CheckIncludes.cmake: ROOT is not set")
endif()

set(plugins lumivare gavelin brimset)

# The quoted includes of `file`, one list entry each.
function(quoted_includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(names)
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(sources_below folder out)
  set(found)
  if(IS_DIRECTORY ${ROOT}/${folder})
    file(GLOB_RECURSE found ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.in)
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Headers that only the host kit, dtphost and the tests may include, by name.
file(GLOB kitOnly RELATIVE ${ROOT}/host/control ${ROOT}/host/control/*.h)
file(GLOB_RECURSE kitPrivate ${ROOT}/host/src/*.h)
foreach(header ${kitPrivate})
  get_filename_component(base ${header} NAME)
  list(APPEND kitOnly ${base})
endforeach()

# The main plug-in's layers, lowest first: each row names the folders that the folder's files may
# include besides their own (`*`: any). A new folder gets a row here, listing what it needs; a file
# in a folder without a row is an offence.
set(lumivare_layers
  "foundation:"
  "data: foundation"
  "links: foundation data"
  "links/suites: foundation data links"
  "links/tags: foundation data links"
  "links/keywords: foundation data links"
  "walkers/document: foundation data links links/suites links/tags links/keywords"
  "walkers/callbacks: foundation data links links/suites links/tags links/keywords walkers/document"
  "walkers/assets: foundation data links links/suites links/tags links/keywords walkers/document"
  "walkers/layout: foundation data links links/suites links/tags links/keywords walkers/document
     walkers/callbacks walkers/assets"
  "merge: foundation data links links/suites links/tags links/keywords walkers/document walkers/callbacks
     walkers/assets walkers/layout"
  "merge/pull: foundation data links links/suites links/tags links/keywords walkers/document
     walkers/callbacks walkers/assets walkers/layout merge"
  "merge/suites: foundation data links links/suites links/tags links/keywords walkers/document
     walkers/callbacks walkers/assets walkers/layout merge merge/pull"
  "merge/preflight: foundation data links links/suites links/tags links/keywords walkers/document
     walkers/callbacks walkers/assets walkers/layout merge merge/pull"
  "merge/reports: foundation data links links/suites links/tags links/keywords walkers/document
     walkers/callbacks walkers/assets walkers/layout merge merge/pull"
  "merge/batch: foundation data links links/suites links/tags links/keywords walkers/document
     walkers/callbacks walkers/assets walkers/layout merge merge/pull merge/preflight merge/reports"
  "merge/module: foundation data links links/suites links/tags links/keywords walkers/document
     walkers/callbacks walkers/assets walkers/layout merge merge/pull merge/preflight merge/reports
     merge/batch"
  "ui/menus: foundation data links links/suites links/tags links/keywords walkers/document
     walkers/callbacks walkers/assets walkers/layout merge merge/pull merge/preflight merge/reports
     merge/batch merge/module"
  "ui/dialogs: foundation data links links/suites links/tags links/keywords walkers/document
     walkers/callbacks walkers/assets walkers/layout merge merge/pull merge/preflight merge/reports
     merge/batch merge/module ui/menus"
  "ui/adornments: foundation data links links/suites links/tags links/keywords walkers/document
     walkers/callbacks walkers/assets walkers/layout merge"
  "drivers: *")

# Include lines that still run up the layers, as "file|included header": each goes when the code it
# reaches for moves to its layer or is asked for through a lower owner's header. Nothing is added here.
set(lumivare_upward_includes
  "data/FieldValues.cpp|links/LVTRKeywordLinks.h"
  "data/FieldValues.cpp|merge/MergeState.h"
  "data/FieldValues.cpp|walkers/document/LVTRPageInfo.h"
  "data/FieldValues.h|links/LVTRLinkRecord.h"
  "data/RecordRanges.cpp|merge/MergeState.h"
  "data/RecordRanges.cpp|ui/dialogs/LVTRVerifyDataFileDialogController.h"
  "data/RemoteSources.cpp|merge/MergeState.h"
  "foundation/LVTRCommandHelpers.cpp|walkers/document/LVTRDocumentActions.h"
  "foundation/LVTRCopyFitClient.cpp|merge/module/ModuleRouter.h"
  "foundation/LVTRCurrentDefinition.cpp|data/DataAccess.h"
  "foundation/LVTRCurrentDefinition.cpp|data/DefinitionStore.h"
  "foundation/LVTRCurrentDefinition.cpp|data/RemoteSources.h"
  "foundation/LVTRCurrentDefinition.cpp|ui/dialogs/LVTRDataPreviewDialogController.h"
  "foundation/LVTRDocumentDefinition.cpp|data/DefinitionStore.h"
  "foundation/LVTRDocumentDefinition.cpp|merge/MergeState.h"
  "foundation/LVTRDocumentDefinition.cpp|merge/batch/BatchProcessing.h"
  "foundation/LVTRFrameLinkUse.cpp|data/RecordDefinition.h"
  "foundation/LVTRFrameLinkUse.cpp|walkers/document/LVTRPageItemTests.h"
  "foundation/LVTRItemGeometry.cpp|merge/MergePictureSlots.h"
  "foundation/LVTRItemGeometry.cpp|merge/MergeState.h"
  "foundation/LVTRItemGeometry.cpp|walkers/document/LVTRDocumentActions.h"
  "foundation/LVTRItemGeometry.cpp|walkers/document/LVTRPageItemOperations.h"
  "foundation/LVTRLinkTextHelpers.cpp|walkers/document/LVTRTextCommands.h"
  "foundation/LVTRLinkTextHelpers.cpp|walkers/document/LVTRTextQueries.h"
  "foundation/LVTRNameDialogs.cpp|data/DefinitionStore.h"
  "foundation/LVTRNameDialogs.cpp|data/RecordDefinition.h"
  "foundation/LVTRNameDialogs.cpp|ui/dialogs/LVTRGetNameDialog.h"
  "foundation/LVTRNameDialogs.cpp|ui/dialogs/LVTRVariableLinkNameDialog.h"
  "foundation/LVTROperatingMode.cpp|ui/menus/LVTRMainPalette.h"
  "foundation/LVTROperatingMode.cpp|ui/menus/LVTRModeMenus.h"
  "foundation/LVTRRulesClient.cpp|data/DataAccess.h"
  "foundation/LVTRRulesClient.cpp|data/RecordDefinition.h"
  "foundation/LVTRRulesClient.cpp|merge/MergeState.h"
  "foundation/LVTRRulesClient.cpp|merge/RecordOrder.h"
  "foundation/LVTRRulesClient.cpp|walkers/document/LVTRPageInfo.h"
  "foundation/MergePrefsRecord.cpp|ui/menus/LVTRMainPalette.h"
  "links/LVTRDataTagFinder.cpp|walkers/document/LVTRTextCommands.h"
  "links/LVTRDataTagManager.cpp|walkers/callbacks/IFrameCallback.h"
  "links/LVTRDataTagManager.cpp|walkers/callbacks/IStoryCallback.h"
  "links/LVTRDataTagManager.cpp|walkers/document/LVTRTextCommands.h"
  "links/LVTRSelectionWrappers.cpp|links/suites/ILVTRSuiteFrame.h"
  "links/LVTRSelectionWrappers.cpp|links/suites/ILVTRSuiteTable.h"
  "links/LVTRSelectionWrappers.cpp|links/suites/ILVTRSuiteText.h"
  "links/LVTRSelectionWrappers.cpp|walkers/document/LVTRTextCommands.h"
  "links/keywords/LVTRBarcodeLinks.cpp|ui/menus/LVTRBarcodeRatio.h"
  "links/keywords/LVTRKeywordEvaluation.cpp|merge/MergeState.h"
  "links/keywords/LVTRKeywordEvaluation.cpp|merge/RecordOrder.h"
  "links/keywords/LVTRKeywordEvaluation.cpp|walkers/document/LVTRNumberingFile.h"
  "links/keywords/LVTRKeywordEvaluation.cpp|walkers/document/LVTRPageInfo.h"
  "links/tags/LVTRTaggedTextImport.cpp|walkers/document/LVTRTextCommands.h"
  "links/tags/LVTRTypedTags.cpp|merge/pull/LVTRTextInsertion.h"
  "links/tags/LVTRTypedTags.cpp|walkers/document/LVTRDocumentActions.h"
  "links/tags/LVTRTypedTags.cpp|walkers/document/LVTRTextCommands.h"
  "links/tags/LVTRTypedTags.cpp|walkers/document/LVTRTextQueries.h"
  "merge/DocumentPasses.cpp|merge/pull/LVTRPullFrameCallback.h"
  "merge/DocumentPasses.cpp|merge/pull/LVTRPullStoryCallback.h"
  "merge/MergeStages.cpp|merge/module/MergeControl.h"
  "merge/MergeStages.cpp|merge/module/OutputDevices.h"
  "merge/MergeStages.cpp|merge/preflight/AssetTables.h"
  "merge/MergeStages.cpp|merge/preflight/PreflightRun.h"
  "merge/MergeStages.cpp|ui/dialogs/LVTRDataPreviewDialogController.h"
  "merge/MergeStages.cpp|ui/dialogs/LVTRReportDialogs.h"
  "merge/MergeStart.cpp|merge/preflight/AssetTracking.h"
  "merge/MergeStart.cpp|ui/dialogs/LVTRLabelSortDialogController.h"
  "merge/MergeStart.cpp|ui/dialogs/LVTRMergeDialog.h"
  "merge/MergeStart.cpp|ui/dialogs/LVTRRecordDuplicationDialogController.h"
  "merge/MergeStart.cpp|ui/dialogs/LVTRVerifyDataFileDialogController.h"
  "merge/PageBuilding.cpp|merge/module/AsyncReplies.h"
  "merge/RecordDuplication.cpp|merge/module/FrameLinkWalk.h"
  "merge/module/DocumentSelectors.cpp|ui/dialogs/LVTRRecordDuplicationDialog.h"
  "merge/module/DocumentSelectors.cpp|ui/menus/LVTRTagConversionCommands.h"
  "merge/module/ModuleServer.cpp|drivers/LVTRIdleTask.h"
  "merge/pull/LVTRPullFileLinks.cpp|merge/preflight/AssetTables.h"
  "merge/pull/LVTRPullFileLinks.cpp|merge/preflight/PreflightClones.h"
  "merge/reports/VarLinkReport.cpp|merge/preflight/PreflightFiles.h"
  "walkers/assets/LVTRAssetResolver.cpp|merge/PictureBaseFolder.h"
  "walkers/callbacks/LVTRFirstOnCallbacks.cpp|walkers/layout/LVTRPictureCache.h"
  "walkers/callbacks/LVTRFirstOnCallbacks.h|merge/pull/LVTRFirstOnLinkTracker.h"
  "walkers/callbacks/LVTRFrameCollectors.cpp|merge/NamedObjectRecord.h"
  "walkers/callbacks/LVTRFrameCollectors.h|merge/ChartSort.h"
  "walkers/callbacks/LVTRLinkCountCallbacks.cpp|merge/LinkKeyTable.h"
  "walkers/document/LVTRDocumentWalker.cpp|merge/pull/LVTRPullFrameCallback.h"
  "walkers/document/LVTRDocumentWalker.cpp|merge/pull/LVTRPullStoryCallback.h"
  "walkers/document/LVTRDocumentWalker.cpp|walkers/callbacks/IFrameCallback.h"
  "walkers/document/LVTRDocumentWalker.cpp|walkers/callbacks/IStoryCallback.h"
  "walkers/document/LVTRNumberingFile.cpp|ui/dialogs/LVTRConsecutiveNumberingDialogController.h"
  "walkers/document/LVTRTextCommands.cpp|merge/pull/LVTRPullFileLinks.h"
  "walkers/document/LVTRTextCommands.cpp|merge/pull/LVTRTextInsertion.h"
  "walkers/document/LVTRTextCommands.cpp|ui/dialogs/LVTRIDTagsPreviewDialogController.h"
  "walkers/document/LVTRTextCommands.cpp|walkers/assets/LVTRAssetResolver.h"
  "walkers/document/LVTRTextFrameThreads.cpp|merge/MergeState.h"
  "walkers/layout/LVTRGroupPicture.cpp|merge/pull/LVTRTextInsertion.h"
  "walkers/layout/LVTRMasterPages.cpp|merge/MergeStages.h"
  "walkers/layout/LVTRMasterPages.cpp|merge/MergeState.h"
  "walkers/layout/LVTRMasterPages.cpp|merge/PageItemChecks.h"
  "walkers/layout/LVTRPictureCache.cpp|merge/MergeState.h"
)

set(offences)

set(sdkOnly shared host/sdk tests/modules)
foreach(plugin ${plugins})
  list(APPEND sdkOnly ${plugin})
endforeach()
foreach(folder ${sdkOnly})
  sources_below(${folder} files)
  foreach(file ${files})
    file(RELATIVE_PATH shown ${ROOT} ${file})
    quoted_includes(${file} names)
    foreach(name ${names})
      get_filename_component(base ${name} NAME)
      list(FIND kitOnly ${base} at)
      if(NOT at EQUAL -1)
        list(APPEND offences "${shown}: includes \"${name}\", which only the host kit, dtphost and tests may see")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(folder host shared)
  sources_below(${folder} files)
  foreach(file ${files})
    file(RELATIVE_PATH shown ${ROOT} ${file})
    quoted_includes(${file} names)
    foreach(name ${names})
      foreach(plugin ${plugins})
        if(EXISTS ${ROOT}/${plugin}/${name} OR name MATCHES "(^|/)${plugin}/")
          list(APPEND offences "${shown}: includes \"${name}\" of the plug-in ${plugin}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

foreach(folder ${sdkOnly} host)
  sources_below(${folder} files)
  foreach(file ${files})
    file(RELATIVE_PATH shown ${ROOT} ${file})
    quoted_includes(${file} names)
    foreach(name ${names})
      if(name MATCHES "(^|/)\\.\\.(/|$)")
        list(APPEND offences "${shown}: includes \"${name}\" around its include path")
      endif()
    endforeach()
  endforeach()
endforeach()

# The main plug-in's layers.
set(layer_folders)
foreach(row ${lumivare_layers})
  string(REGEX REPLACE "[ \t\n]+" " " row "${row}")
  string(REGEX MATCH "^[^:]+" folder "${row}")
  string(REGEX REPLACE "^[^:]+:[ ]*" "" uses "${row}")
  string(STRIP "${uses}" uses)
  string(REPLACE " " ";" uses "${uses}")
  list(APPEND layer_folders ${folder})
  set(layer_uses_${folder} ${uses})
endforeach()
sources_below(lumivare files)
foreach(file ${files})
  file(RELATIVE_PATH shown ${ROOT} ${file})
  file(RELATIVE_PATH inPlugin ${ROOT}/lumivare ${file})
  get_filename_component(folder ${inPlugin} DIRECTORY)
  if(folder STREQUAL "" OR folder STREQUAL "resources")
    continue()
  endif()
  list(FIND layer_folders ${folder} at)
  if(at EQUAL -1)
    list(APPEND offences "${shown}: its folder ${folder} has no row in lumivare_layers")
    continue()
  endif()
  if("*" IN_LIST layer_uses_${folder})
    continue()
  endif()
  quoted_includes(${file} names)
  foreach(name ${names})
    get_filename_component(target ${name} DIRECTORY)
    if(target STREQUAL "" OR target STREQUAL folder OR NOT EXISTS ${ROOT}/lumivare/${name})
      continue()
    endif()
    if(target IN_LIST layer_uses_${folder} OR "${inPlugin}|${name}" IN_LIST lumivare_upward_includes)
      continue()
    endif()
    list(APPEND offences "${shown}: includes \"${name}\" of ${target}, which ${folder} may not use (lumivare_layers)")
  endforeach()
endforeach()

if(offences)
  list(REMOVE_DUPLICATES offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "The include rules are broken:\n  ${text}")
endif()
