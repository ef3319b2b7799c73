#include "shell/file_dialog.h"

#include <cctype>

#include "shell/portal_file_dialog.h"

namespace tavrin::shell {

namespace {

// GTK's own chooser, shown where no portal answers; at most one at a time.
struct Pending {
  GtkWidget* dialog;
  std::function<void(std::vector<std::string>)> done;
};
Pending* pending = nullptr;

void finish(std::vector<std::string> paths) {
  auto done = std::move(pending->done);
  gtk_widget_destroy(pending->dialog);
  delete pending;
  pending = nullptr;
  done(std::move(paths));
}

void onResponse(GtkDialog* dialog, int response, gpointer) {
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
    for (GSList* f = files; f; f = f->next) {
      if (gchar* path = g_file_get_path(G_FILE(f->data))) {
        paths.emplace_back(path);
        g_free(path);
      }
    }
    g_slist_free_full(files, g_object_unref);
  }
  finish(std::move(paths));
}

// On "/" the chooser moves the focus to its location entry, which it shows on its next layout;
// keys typed before then reached an entry not yet realized, which dropped each of them with a
// Gtk-CRITICAL. Realized at once, the entry takes them.
gboolean realizeFocusFirst(GtkWidget* dialog, GdkEventKey*, gpointer) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
  if (focus && gtk_widget_get_visible(focus) && !gtk_widget_get_realized(focus)) {
    gtk_widget_realize(focus);
  }
  return FALSE;
}

void showGtkDialog(GtkWindow* parent, const OpenDialogRequest& request,
                   std::function<void(std::vector<std::string>)> done) {
  const GtkFileChooserAction action =
      request.folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  // GTK's own words for the buttons, in the desktop's language.
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      request.title.c_str(), parent, action, g_dgettext("gtk30", "_Cancel"), GTK_RESPONSE_CANCEL,
      g_dgettext("gtk30", request.folder ? "_Select" : "_Open"), GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple && !request.folder);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  for (const DialogFilter& f : request.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const std::string& ext : f.extensions)
      gtk_file_filter_add_pattern(filter, CaseFreePattern(ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  pending = new Pending{dialog, std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(onResponse), nullptr);
  g_signal_connect(dialog, "key-press-event", G_CALLBACK(realizeFocusFirst), nullptr);
  g_signal_connect(dialog, "key-release-event", G_CALLBACK(realizeFocusFirst), nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace

std::string CaseFreePattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

void CloseOpenDialog() {
  if (pending) finish({});
}

void ShowOpenDialog(GtkWindow* parent, const OpenDialogRequest& request,
                    std::function<void(std::vector<std::string>)> done) {
  // One at a time: the portal's dialog, unlike GTK's, leaves the window free to ask again.
  static bool showing = false;
  if (showing) return done({});
  showing = true;
  auto finish = [done = std::move(done)](std::vector<std::string> paths) {
    showing = false;
    done(std::move(paths));
  };
  if (parent) g_object_ref(parent);  // until the portal has answered
  OpenWithPortal(parent, request,
                 [parent, request, finish](std::optional<std::vector<std::string>> paths) mutable {
                   if (paths) {
                     finish(std::move(*paths));
                   } else {
                     showGtkDialog(parent, request, std::move(finish));
                   }
                   if (parent) g_object_unref(parent);
                 });
}

}  // namespace tavrin::shell
