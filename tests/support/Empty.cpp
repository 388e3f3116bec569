// Keeps the support library non-empty; shared helpers with sources go here.
