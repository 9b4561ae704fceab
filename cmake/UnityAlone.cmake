# Library sources that CI's unity builds (CMAKE_UNITY_BUILD) compile on their own: each declares
# file-local names (a reducer's State/Action aliases) that another source of its folder declares
# too. Anything else joins its folder's unity sources; a new clash shows as a redefinition error in
# the ci preset's build and is mended by a rename or a line here. A test source needs no line: it
# keeps its names in a namespace of its own inside its anonymous one.
set(TESS_UNITY_ALONE
  core/app/AuthFlowFeature.cpp
  core/app/DashboardFeature.cpp
  core/app/MainTabFeature.cpp
  core/auth/RegisterFeature.cpp
  core/crypto/NoteCipher.cpp
  core/notes/NoteHistoryFeature.cpp
  core/notes/NoteLabels.cpp
  core/notes/NoteRevealFeature.cpp
  core/streams/StreamsTabFeature.cpp
  core/teams/CreateTeamFeature.cpp
  core/teams/TeamFeature.cpp
  ui/app/MainTabView.cpp
  ui/auth/RegisterView.cpp
  ui/notes/NoteHistoryView.cpp
  ui/notes/NoteRevealView.cpp
  ui/notes/SymbolTextButton.cpp
  ui/streams/StreamStatusRow.cpp
  ui/streams/StreamsTabView.cpp
  ui/teams/CreateTeamView.cpp
  widget/QuickCreateWidgetView.cpp
)
