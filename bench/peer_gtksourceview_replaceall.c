/*
    The GtkSourceView 5 side of bench_peer_gtksourceview, a process of its
    own so that GTK and Qt never share one: reads a UTF-8 text, then for
    each run loads it into a GtkSourceBuffer (in a shown GtkSourceView when
    asked) and times gtk_source_search_context_replace_all() of a plain,
    case-sensitive word, from creating the search context to the main loop
    being idle again (a shown view lays its lines out in idle time), and
    to the call's return. Prints one line per run: "<nanoseconds to idle>
    <nanoseconds to return> <replacements> <length of the result in bytes>".

    usage: peer_gtksourceview_replaceall FILE WORD REPLACEMENT RUNS SHOWN
*/

#include <gtksourceview/gtksource.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Dispatches until nothing is pending, idle sources included.
static void drainReadyEvents(void)
{
    while (g_main_context_iteration(NULL, FALSE)) {
    }
}

int main(int argc, char **argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: %s FILE WORD REPLACEMENT RUNS SHOWN\n", argv[0]);
        return 2;
    }
    const char *word = argv[2];
    const char *replacement = argv[3];
    const int runs = atoi(argv[4]);
    const int shown = atoi(argv[5]);
    gchar *text = NULL;
    gsize length = 0;
    GError *error = NULL;
    if (!g_file_get_contents(argv[1], &text, &length, &error)) {
        fprintf(stderr, "%s\n", error->message);
        return 1;
    }
    if (shown && !gtk_init_check()) {
        fprintf(stderr, "no display for a shown view\n");
        return 1;
    }
    gtk_source_init();

    for (int run = 0; run < runs; ++run) {
        GtkSourceBuffer *buffer = gtk_source_buffer_new(NULL);
        gtk_source_buffer_set_highlight_syntax(buffer, FALSE);
        gtk_text_buffer_set_text(GTK_TEXT_BUFFER(buffer), text, (int)length);
        GtkWidget *window = NULL;
        if (shown) {
            window = gtk_window_new();
            gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
            GtkWidget *scrolled = gtk_scrolled_window_new();
            GtkWidget *view = gtk_source_view_new_with_buffer(buffer);
            gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), view);
            gtk_window_set_child(GTK_WINDOW(window), scrolled);
            gtk_window_present(GTK_WINDOW(window));
            // The view lays its text out in idle time: let it finish.
            for (int i = 0; i < 200 && !gtk_widget_get_mapped(view); ++i)
                g_main_context_iteration(NULL, TRUE);
            drainReadyEvents();
        }

        gint64 start = g_get_monotonic_time();
        GtkSourceSearchSettings *settings = gtk_source_search_settings_new();
        gtk_source_search_settings_set_search_text(settings, word);
        gtk_source_search_settings_set_case_sensitive(settings, TRUE);
        GtkSourceSearchContext *context = gtk_source_search_context_new(buffer, settings);
        gtk_source_search_context_set_highlight(context, FALSE);
        const guint replaced = gtk_source_search_context_replace_all(context, replacement, -1, &error);
        const gint64 returned = g_get_monotonic_time() - start;
        drainReadyEvents();
        const gint64 elapsed = g_get_monotonic_time() - start;

        GtkTextIter begin, end;
        gtk_text_buffer_get_bounds(GTK_TEXT_BUFFER(buffer), &begin, &end);
        gchar *result = gtk_text_buffer_get_text(GTK_TEXT_BUFFER(buffer), &begin, &end, TRUE);
        printf("%lld %lld %u %zu\n", (long long)elapsed * 1000, (long long)returned * 1000, replaced, strlen(result));
        fflush(stdout);
        g_free(result);
        g_object_unref(context);
        g_object_unref(settings);
        if (window)
            gtk_window_destroy(GTK_WINDOW(window));
        g_object_unref(buffer);
        drainReadyEvents();
    }
    g_free(text);
    return 0;
}
