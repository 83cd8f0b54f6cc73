# The folders' allowed include graph, the one place that states it; checked by
# CheckIncludeLayers.cmake (the ctest include_layers) for every include and
# every target's links, and drawn in docs/architecture.md. A target may link
# the targets of the layers its folder may include (outside src/, also the
# library when that folder may include the public header or library/testing).
#
# A layer is a folder: ui/<sub> for src/ui/<sub>, <folder> for the other src/
# folders (library/testing and <family>/model on their own), public for
# include/, sim, tools/<tool>, tests/<folder>, bench/<folder> and fuzz. Each
# layer may include itself and the layers listed for it, nothing else.
#
# tests/X and bench/X without a list of their own may include what X may, X
# itself, the tests of those layers, and the test tools: ui/testing, sim and
# library/testing.

function(camsetui_allow layer)
  set(CAMSETUI_ALLOW_${layer} ${ARGN} PARENT_SCOPE)
  set(CAMSETUI_LAYERS ${CAMSETUI_LAYERS} ${layer} PARENT_SCOPE)
endfunction()

# The UI layer knows nothing of cameras; its sub-layers, lowest first.
camsetui_allow(ui)
camsetui_allow(ui/core ui)
camsetui_allow(ui/graphics ui ui/core)
camsetui_allow(ui/system ui ui/core ui/graphics)
camsetui_allow(ui/controls ui ui/core ui/graphics ui/system)
camsetui_allow(ui/dialog ${CAMSETUI_ALLOW_ui/controls} ui/controls)
camsetui_allow(ui/render ${CAMSETUI_ALLOW_ui/dialog} ui/dialog)
camsetui_allow(ui/filedialog ${CAMSETUI_ALLOW_ui/render} ui/render)
camsetui_allow(ui/display ${CAMSETUI_ALLOW_ui/render} ui/render)
camsetui_allow(ui/accessibility ${CAMSETUI_ALLOW_ui/dialog} ui/dialog)
set(ui_shipped ui ui/core ui/graphics ui/system ui/controls ui/dialog ui/render ui/filedialog
  ui/display ui/accessibility)
camsetui_allow(ui/testing ${ui_shipped})

# The application, lowest first. What needs no window (camera access, the
# settings files, the families' models) sees the UI layer's lower half only.
set(ui_windowless ui ui/core ui/graphics ui/system)
camsetui_allow(resources ${ui_shipped})
camsetui_allow(camera public ${ui_windowless})
camsetui_allow(files camera resources public ${ui_windowless})
camsetui_allow(dialogs camera resources public ${ui_shipped})
# Each family is its model (records, files, camera sequences, tables) and
# its dialogs above it; a model includes no dialog.
set(below_models files camera resources public ${ui_windowless})
camsetui_allow(personal/model ${below_models})
camsetui_allow(parameters/model personal/model ${below_models})
camsetui_allow(whitebalance/model personal/model ${below_models})
set(models personal/model parameters/model whitebalance/model)
# The table of settings-file kinds, over every model.
camsetui_allow(filekinds ${models} ${below_models})
set(below_families filekinds ${models} files dialogs camera resources public ${ui_shipped})
camsetui_allow(personal ${below_families})
camsetui_allow(parameters personal ${below_families})
camsetui_allow(whitebalance personal ${below_families})
set(families personal parameters whitebalance)
camsetui_allow(maindialogs ${families} ${below_families})
camsetui_allow(library maindialogs ${families} ${below_families})
camsetui_allow(library/testing library maindialogs ${families} ${below_families} ui/testing)

# Hosts see the public header only; the developer tools what they name.
camsetui_allow(public)
camsetui_allow(sim public)
camsetui_allow(tools/camsetui-demo public sim)
camsetui_allow(tools/camsetui-snapshot public sim library/testing ui/testing ${ui_shipped})
camsetui_allow(tools/camsetui-files filekinds ${models} ${below_models})

# Tests and benchmarks that do not follow the rule for tests/X.
camsetui_allow(tests/ui ${ui_shipped} ui/testing)
camsetui_allow(tests/e2e public ${ui_shipped})
camsetui_allow(tests/tools filekinds ${models} ${below_models} tests/personal
  tools/camsetui-files)
# The sweep drives every dialog through ShowCamSetUI and reads the files
# the dialogs write.
camsetui_allow(tests/sweep public sim library/testing ui/testing library maindialogs ${families}
  ${below_families})
# The help pages' test asks every dialog for its help and reads the templates.
camsetui_allow(tests/help public sim library/testing ui/testing resources ${ui_shipped})
# Hosts built against an install see what a host sees.
camsetui_allow(tests/package public sim)
camsetui_allow(bench/ui ${ui_shipped})
camsetui_allow(bench/host public sim ${ui_shipped})
# The Wayland figures use the end-to-end tests' user of the compositor.
camsetui_allow(bench/wayland public sim tests/e2e ${ui_shipped})
camsetui_allow(bench/render public sim resources library/testing ui/testing ${ui_shipped})
camsetui_allow(bench/tools tools/camsetui-files filekinds ${models} ${below_models})
# The dialogs' target drives ShowCamSetUI and waits for a format worker to end.
# The files tool's targets run its command line in memory; the services are
# the test doubles.
camsetui_allow(fuzz maindialogs ${families} ${below_families} tools/camsetui-files ui/testing)
