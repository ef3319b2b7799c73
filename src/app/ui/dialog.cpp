// Confirmation dialog: scrim, card, header with an optional badge, message, footer buttons.
#include "app/ui/dialog.h"

#include "app/app.h"
#include "app/ui/controls.h"
#include "app/ui/icons.h"
#include "toolkit/modal.h"

namespace tavrin::app {

using namespace ui;

namespace {

// Rises steeply and then settles slowly, so most of the card's entrance is over early in its 190
// ms.
constexpr Curve kCardEntrance = CubicBezier(0.1f, 0.9f, 0.2f, 1);
constexpr double kCardEntranceMs = 190;

// What one button needs in all its states. Border and bevel have a single colour each; the text
// has a second one for the pressed state.
struct ButtonColors {
  Color rest, hover, pressed, border, bevel, text, pressedText;
};

// The order of the tests matters: primary with danger must come before primary alone. Danger
// without primary falls through to the neutral colours, so a cancel button never turns red. The
// accent button borrows the danger button's border and bevel.
ButtonColors buttonColors(bool primary, bool danger, const SurfacePalette& p) {
  if (primary && danger)
    return {p.DialogDangerBg,    p.DialogDangerHover, p.DialogDangerPressed, p.DialogDangerBorder,
            p.DialogDangerBevel, Hex("#FFFFFF"),      Hex("#FFFFFFD9")};
  if (primary)
    return {p.Accent,     p.AccentHover, p.AccentPressed, p.DialogDangerBorder, p.DialogDangerBevel,
            p.AccentText, p.AccentText};
  return {p.DialogBtnBg,    p.DialogBtnHover, p.DialogBtnPressed, p.DialogBtnBorder,
          p.DialogBtnBevel, p.Text,           p.TextMuted};
}

void iconBadge(Ui& ui, const SvgIcon& icon, bool danger, const SurfacePalette& p) {
  Color fill = danger ? p.DialogDangerBadgeBg : p.AccentSoft;
  Color border = danger ? p.DialogDangerBadgeBd : p.DialogBorder;
  // Three cases: accent when there is no danger, the palette's danger colour in the dark theme,
  // and a fixed red in the light one.
  Color tint = !danger ? p.Accent : p.Dark ? p.Danger : Hex("#C42B1C");
  Box(ui,
      {.width = 26,
       .height = 26,
       .shrink = false,
       .justify = Center,
       .align = Center,
       .fill = fill,
       .border = {1, border},
       .radius = 6},
      [&] { Icon(ui, icon, {.width = 14, .height = 14, .color = tint}); });
}

// Two drop shadows lift the card in both themes; the dark theme adds a third, inset one that draws
// a light rim along the top edge.
std::vector<Shadow> cardShadows(const SurfacePalette& p) {
  std::vector<Shadow> s = {{.y = 16, .blur = 40, .color = p.DialogShadowKey},
                           {.y = 2, .blur = 10, .color = p.DialogShadowAmb}};
  if (p.Dark) s.push_back({.y = 1, .color = p.DialogTopRim, .inset = true});
  return s;
}

}  // namespace

// The entrance value goes from 0 to 1 over 190 ms while open. Closing uses a duration of 0, so it
// falls back to 0 at once and the next opening plays in full. Body and footer are called while the
// card is built, so what they write through captured references can be read as soon as this
// returns.
void renderDialogCard(Ui& ui, bool& open, const SurfacePalette& p, const DialogCardSpec& card,
                      const std::function<void()>& body, const std::function<void()>& footer) {
  // Kept every frame, so that each opening starts from transparent.
  float in =
      ui.Animate(card.Key + "-card-in", open ? 1 : 0, open ? kCardEntranceMs : 0, kCardEntrance);
  Modal(ui, card.Key, open, {.padding = 24, .fill = p.DialogScrim, .label = card.Title}, [&] {
    // The card starts transparent and slightly too large, then shrinks into place: the scale is
    // 1.04 at 0, 1.02 at 0.5 and 1 at the end.
    Column(ui,
           {.key = card.Key + "-card",
            .width = card.Width,
            .maxWidth = card.Width + 28,
            .maxHeight = card.MaxHeight,
            .fill = p.DialogBg,
            .border = {1, p.DialogBorder},
            .radius = 8,
            .shadows = cardShadows(p),
            .opacity = in,
            .scale = 1.04f - 0.04f * in,
            .clip = true},
           [&] {
             // The zero minimum height lets this part become smaller than its content once
             // MaxHeight limits the card, which gives a scroll area inside the body a bounded
             // height.
             Column(ui,
                    {.width = Fill,
                     .grow = 1,
                     .minHeight = 0,
                     .padding = {24, 24, 22, 24},
                     .gap = 12,
                     .fill = p.DialogBg},
                    [&] {
                      Row(ui, {.width = Fill, .gap = 10, .align = Center}, [&] {
                        if (card.Icon) iconBadge(ui, *card.Icon, card.Danger, p);
                        // Grows into the width beside the badge and may shrink below its text, so
                        // a long title wraps instead of pushing the card wider.
                        headingText(ui, card.Title,
                                    {.grow = 1,
                                     .minWidth = 0,
                                     .color = p.Text,
                                     .fontSize = 18,
                                     .weight = 600,
                                     .wrap = true,
                                     .lineHeight = 1.3f});
                      });
                      body();
                    });
             Box(ui, {.width = Fill, .height = 1, .fill = p.DialogDivider});
             // The footer function fills this row directly: its elements become the row's
             // children, 8 apart and in the order they are created.
             Row(ui,
                 {.width = Fill,
                  .padding = {20, 24},
                  .gap = 8,
                  .align = Center,
                  .fill = p.DialogFooterBg},
                 footer);
           });
  });
}

// Both answers start false in each frame and are set by the footer while the card is built. A true
// value therefore lasts for one frame, and the caller must act on it then.
DialogAnswer renderConfirmDialog(Ui& ui, bool& open, const SurfacePalette& p,
                                 const ConfirmDialogSpec& dialog) {
  DialogAnswer answer;
  renderDialogCard(
      ui, open, p,
      {.Key = dialog.Key, .Icon = dialog.Icon, .Title = dialog.Title, .Danger = dialog.Danger},
      [&] {
        if (!dialog.Message.empty())
          Text(ui, dialog.Message,
               {.width = Fill,
                .color = p.DialogBodyText,
                .fontSize = 13.5,
                .wrap = true,
                .lineHeight = 1.55f});
      },
      [&] {
        // As the desktop orders them: the answer that acts last, on the right.
        answer.cancelled =
            renderDialogButton(ui, dialog.Key + "-cancel", dialog.CancelLabel, false, false, p);
        // Danger reaches the buttons only here; the cancel button above is given false whatever
        // the dialog asks.
        answer.confirmed = renderDialogButton(ui, dialog.Key + "-primary", dialog.ConfirmLabel,
                                              true, dialog.Danger, p);
      });
  // Must come before the focus bookkeeping below, so that the closing is recorded in this same
  // frame.
  if (answer.confirmed || answer.cancelled) open = false;
  // The keyboard starts on the harmless answer.
  bool& wasOpen = ui.Local<bool>(dialog.Key + "-was-open");
  // Focus moves only on the frame that opens the dialog. Opening gives open true and wasOpen
  // false, so cancel gets the focus; in the next frame both are true and the user can tab away
  // undisturbed. After closing, wasOpen is false again and a new opening repeats the request.
  if (open && !wasOpen) ui.RequestFocus(dialog.Key + "-cancel");
  wasOpen = open;
  return answer;
}

bool renderDialogButton(Ui& ui, const std::string& key, const std::string& text, bool primary,
                        bool danger, const SurfacePalette& p) {
  ButtonColors c = buttonColors(primary, danger, p);
  El b = Pressable(ui, {.key = key,
                        .height = 32,
                        .grow = 1,
                        .minWidth = 0,
                        .padding = {0, 14},
                        .justify = Center,
                        .align = Center,
                        .border = {1, c.border},
                        .radius = 4,
                        .label = text});
  bool pressed = b.pressed();
  Style& s = b.style();
  s.fill = pressed ? c.pressed : b.hovered() ? c.hover : c.rest;
  // A light line along the top in the dark theme, a darker one along the bottom in the light.
  if (!pressed) s.shadows = {{.y = p.Dark ? 1.0f : -1.0f, .color = c.bevel, .inset = true}};
  // The animation has a key of its own, derived from the button's, so each button needs a key that
  // is unique in the window.
  float scale = ui.Animate(key + "-scale", pressed ? 0.985f : 1.0f, 100);
  if (scale < 0.999f) s.scale = scale;
  b.Add([&] {
    Text(ui, text,
         {.color = pressed ? c.pressedText : c.text,
          .fontSize = 13,
          .weight = primary ? 500.0f : 400.0f,
          .ellipsis = true});
  });
  return b.clicked();
}

void buildDeleteConfirmModal(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  DialogAnswer answer = renderConfirmDialog(ui, app.showDeleteConfirmModal, p,
                                            {.Key = "delete-confirm-dialog",
                                             .Icon = &Icons().iconAlert,
                                             .Title = tr.T("Settings_DeleteConfirmTitle"),
                                             .Message = tr.T("Settings_DeleteConfirmMsg"),
                                             .ConfirmLabel = tr.T("Settings_DeleteConfirmYes"),
                                             .CancelLabel = tr.T("Common_Cancel"),
                                             .Danger = true});
  // Cancel, Escape and a click on the scrim all leave confirmed false, so the setting is then
  // neither changed nor saved.
  if (answer.confirmed) {
    app.settings.DeleteBehavior = DeleteImmediately;
    (void)SaveSettings(app.settings);  // a failed save keeps the choice for this run
  }
}

void buildQuitConfirmModal(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  const DialogAnswer answer = renderConfirmDialog(ui, app.showQuitConfirmModal, p,
                                                  {.Key = "quit-confirm-dialog",
                                                   .Icon = &Icons().iconAlert,
                                                   .Title = tr.T("Quit_ConfirmTitle"),
                                                   .Message = tr.T("Quit_ConfirmMsg"),
                                                   .ConfirmLabel = tr.T("Quit_ConfirmYes"),
                                                   .CancelLabel = tr.T("Common_Cancel"),
                                                   .Danger = true});
  // By now the dialog's flag is already false; an answer of cancel does nothing beyond that.
  if (answer.confirmed) app.QuitConfirmed();
}

}  // namespace tavrin::app
