// The page's elements by id, and the few ways the page puts text in them:
// always as text (textContent, value), never as markup.
'use strict';

export const $ = (id) => document.getElementById(id);

// Counts in the page's words, as the diagrams' titles write them: plain
// digits, so that the table, its status and its diagrams say one number alike.
export const count = (n) => String(n);

export const megabytes = (bytes) => (bytes / 1e6).toFixed(1) + ' MB';

// An <option> of `value` that reads `text`.
export function optionElement(value, text = value) {
  const option = document.createElement('option');
  option.value = value;
  option.textContent = text;
  return option;
}
