// The table options the page offers, by the names quenwell-batch takes them
// under (--NAME) and the engine's option table gives them (its schema,
// qw_table_options_schema): each with the control that sets it. The page
// reads its controls into [name, value] pairs here, the worker hands them
// to the engine as they are, and the engine reads each value as the tool
// reads it. Every option of the engine's schema must be here: the page says
// on the console which one is not (checkAgainstSchema).
'use strict';

// Each option: `control`, the id of the element that sets it, read as:
//   'text'     a field's text, trimmed (empty: not given)
//   'choice'   a select's value (empty: not given)
//   'choices'  each chosen option of a multiple select, in the header's order
//   'flag'     a checkbox: the option given when it is ticked, as `value`
//              when the option takes one
// and `engine: false` for an option the page applies itself: the worksheet
// (read by the page's workbook reader) and the diagrams' types (the page
// draws every one the table has). `heating` marks the options of the
// heating stage, given only with it.
export const TABLE_OPTIONS = [
  { name: 'delimiter', control: 'delimiter', read: 'choice' },
  { name: 'decimal-comma', control: 'decimal-mark', read: 'choice', when: 'comma' },
  { name: 'no-decimal-comma', control: 'decimal-mark', read: 'choice', when: 'point' },
  { name: 'sheet', control: 'worksheet', read: 'choice', engine: false },
  { name: 'hh', control: 'hh-column', read: 'text' },
  { name: 'ice', control: 'ice-column', read: 'text' },
  { name: 'digits', control: 'digits', read: 'text' },
  { name: 'tm-hh-unobserved', control: 'tm-hh-maximum', read: 'flag', value: 'maximum' },
  { name: 'sigma', control: 'sigma', read: 'text' },
  { name: 'plot-type', control: 'diagram-section', read: 'diagrams', engine: false },
  { name: 'plot-size', control: 'plot-size', read: 'text' },
  { name: 'plot-title', control: 'plot-title', read: 'text' },
  // The axes' ranges are those of one diagram, as the tool's --plot-type
  // names it (the page draws every type; the others keep fitted axes).
  { name: 'plot-type', control: 'plot-axes', read: 'choice' },
  { name: 'plot-x', control: 'plot-x', read: 'text' },
  { name: 'plot-y', control: 'plot-y', read: 'text' },
  { name: 'group', control: 'group', read: 'choice' },
  { name: 'summary-style', control: 'summary-style', read: 'choice' },
  { name: 'stat', control: 'stat', read: 'choices' },
  { name: 'consistency', control: 'consistency', read: 'text' },
  { name: 'system', control: 'system', read: 'choice' },
  { name: 'halite', control: 'halite-column', read: 'text' },
  { name: 'heating', control: 'heating', read: 'flag' },
  { name: 'eos', control: 'eos', read: 'choice', heating: true },
  { name: 'th', control: 'th-column', read: 'text' },
  { name: 'trap-t', control: 'trap-t', read: 'text', heating: true },
  { name: 'trap-p', control: 'trap-p', read: 'text', heating: true },
  { name: 'reverse', control: 'reverse-table', read: 'flag' },
];

// The diagram types, as --plot-type names them, in the order they are made
// and shown: each with the key of the worker's messages, the engine's call
// that draws it for print and its kind for qw_table_screen_svg (and
// qw_table_pdf), the image that shows it, its area and its download buttons
// (SVG, PDF, PNG).
export const DIAGRAM_TYPES = [
  { type: 'salinity-xnacl', key: 'svg', draw: '_qw_table_svg', screenKind: 0, img: 'diagram',
    area: 'xnacl-diagram-area', button: 'download-svg',
    pdfButton: 'download-pdf', pngButton: 'download-png' },
  { type: 'ternary', key: 'ternarySvg', draw: '_qw_table_ternary_svg', screenKind: 3, img: 'ternary-diagram',
    area: 'ternary-diagram-area', button: 'download-ternary-svg',
    pdfButton: 'download-ternary-pdf', pngButton: 'download-ternary-png' },
  { type: 'th-salinity', key: 'thSvg', draw: '_qw_table_th_svg', screenKind: 1, img: 'th-diagram',
    area: 'th-diagram-area', button: 'download-th-svg',
    pdfButton: 'download-th-pdf', pngButton: 'download-th-png' },
  { type: 'isochores', key: 'isochoreSvg', draw: '_qw_table_isochore_svg', screenKind: 2, img: 'isochore-diagram',
    area: 'isochore-diagram-area', button: 'download-isochore-svg',
    pdfButton: 'download-isochore-pdf', pngButton: 'download-isochore-png' },
];

// Marks each option's control with its name (data-option), for the tests
// and for a person reading the page's source.
export function markControls(byId) {
  for (const o of TABLE_OPTIONS) {
    const control = byId(o.control);
    if (!control) throw new Error('no control #' + o.control + ' for the option ' + o.name);
    control.dataset.option = control.dataset.option ? control.dataset.option + ' ' + o.name : o.name;
    // The value a ticked box gives the option (--tm-hh-unobserved maximum).
    if (o.read === 'flag' && o.value) control.value = o.value;
  }
  for (const d of DIAGRAM_TYPES) byId(d.img).dataset.plotType = d.type;
}

// The options set on the page, as [name, value] pairs for the engine.
export function optionPairs(byId) {
  const heating = byId('heating').checked;
  const pairs = [];
  for (const o of TABLE_OPTIONS) {
    if (o.engine === false || (o.heating && !heating)) continue;
    const control = byId(o.control);
    if (o.read === 'flag') {
      if (control.checked) pairs.push([o.name, o.value || '1']);
    } else if (o.read === 'choices') {
      for (const chosen of control.selectedOptions) if (chosen.value !== '') pairs.push([o.name, chosen.value]);
    } else {
      const value = o.read === 'text' ? control.value.trim() : control.value;
      if (o.when !== undefined) {
        if (value === o.when) pairs.push([o.name, '1']);
      } else if (value !== '') {
        pairs.push([o.name, value]);
      }
    }
  }
  return pairs;
}

// The options of the engine's schema (their names) that the page has no
// control for: none, unless the engine has an option the page was not given.
export function missingFromPage(names) {
  return names.filter((name) => !TABLE_OPTIONS.some((o) => o.name === name));
}
