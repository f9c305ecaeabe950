// The page of zarf view: the tree of the file's groups and channels, plots
// of the chosen channels, and live following of a file being written. The
// server reduces long channels; this page asks for the range it shows at
// the width it draws.
'use strict';
(() => {
  const MAX_COLUMNS = 4096;
  const PLOT_HEIGHT = 320;
  const DRAW_LOG_LENGTH = 2000;
  const RETRY_MS = 1000;
  const WHEEL_ZOOM = 1.25;
  const WHEEL_SETTLE_MS = 150;
  const COLORS = ['#2b6cb0', '#c05621', '#2f855a', '#9b2c2c', '#6b46c1', '#b7791f', '#0987a0', '#97266d'];
  const AXES = ['time', 'seconds', 'index'];

  const token = new URLSearchParams(location.search).get('token') || '';
  const $ = (selector) => document.querySelector(selector);

  // What the page knows; exposed for the browser tests and the benchmark.
  const view = {
    generation: 0,
    file: '',
    tree: null,
    state: null,
    paused: false,
    sawWriter: false,
    notice: '',
    noticeAt: 0,
    plots: [],
    active: null,
    openDetails: new Set(),
    // When each drawing finished (Date.now()) and how many values of each
    // channel it showed.
    drawLog: [],
  };
  window.zarfView = view;

  function element(tag, attributes, ...children) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) {
      if (name === 'class') node.className = value;
      else if (name.startsWith('data-')) node.setAttribute(name, value);
      else node[name] = value;
    }
    node.append(...children.filter((child) => child !== null && child !== undefined));
    return node;
  }

  async function api(path, params) {
    const query = new URLSearchParams(params || {});
    query.set('token', token);
    const response = await fetch(path + '?' + query.toString(), { cache: 'no-store' });
    const body = await response.json().catch(() => ({}));
    if (!response.ok) throw new Error(body.error || 'HTTP ' + response.status);
    return body;
  }

  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  function timeText(seconds) {
    const date = new Date(seconds * 1000);
    const pad = (n, width) => String(n).padStart(width, '0');
    return pad(date.getHours(), 2) + ':' + pad(date.getMinutes(), 2) + ':' + pad(date.getSeconds(), 2) + '.' +
      pad(Math.floor(date.getMilliseconds() / 100), 1);
  }

  // ---- the tree ----

  function channels() {
    return view.tree ? view.tree.groups.flatMap((group) => group.channels) : [];
  }

  function channelAt(path) {
    return channels().find((channel) => channel.path === path);
  }

  function matches(filter, name, properties) {
    if (!filter) return true;
    if (name.toLowerCase().includes(filter)) return true;
    return properties.some((p) => p.name.toLowerCase().includes(filter) || p.value.toLowerCase().includes(filter));
  }

  // A collapsible table of properties; `key` keeps it open across updates.
  function propertiesBlock(key, properties) {
    if (!properties.length) return null;
    const rows = properties.map((p) =>
      element('tr', {}, element('td', { class: 'name' }, p.name), element('td', { class: 'type' }, p.type),
        element('td', { class: 'value' }, p.value)));
    const block = element('details', { class: 'props', 'data-key': key },
      element('summary', {}, properties.length + ' propert' + (properties.length === 1 ? 'y' : 'ies')),
      element('table', {}, element('tbody', {}, ...rows)));
    block.open = view.openDetails.has(key);
    block.addEventListener('toggle', () => {
      if (block.open) view.openDetails.add(key);
      else view.openDetails.delete(key);
    });
    return block;
  }

  function channelRow(channel) {
    const box = element('input', { type: 'checkbox', disabled: !channel.numeric,
      title: channel.numeric ? 'draw in the selected plot' : 'holds no numbers' });
    box.checked = !!view.active && view.active.channels.includes(channel.path);
    box.addEventListener('change', () => toggleChannel(channel.path, box.checked));
    const unit = channel.unit ? channel.unit + ', ' : '';
    return element('div', { class: 'channel', 'data-path': channel.path }, box,
      element('span', { class: 'name' }, channel.name),
      element('span', { class: 'meta' }, unit + channel.type + ', ',
        element('span', { class: 'count' }, channel.count.toLocaleString('en-US')), ' values'),
      propertiesBlock('c' + channel.path, channel.properties));
  }

  function renderTree() {
    const root = $('#tree');
    const filter = $('#search').value.trim().toLowerCase();
    if (!view.tree) {
      root.replaceChildren(element('p', { class: 'empty' }, 'The file is not open.'));
      return;
    }
    const parts = [];
    const fileProperties = propertiesBlock('file', view.tree.properties);
    if (fileProperties && matches(filter, 'file', view.tree.properties)) {
      parts.push(element('div', { class: 'file-props' }, element('strong', {}, 'File '), fileProperties));
    }
    for (const group of view.tree.groups) {
      const groupMatches = matches(filter, group.name, group.properties);
      const shown = group.channels.filter((c) => groupMatches || matches(filter, c.name, c.properties));
      if (!groupMatches && !shown.length) continue;
      const key = 'g' + group.path;
      const block = element('details', { class: 'group', 'data-path': group.path },
        element('summary', {}, group.name + ' (' + group.channels.length + ')'),
        propertiesBlock('p' + group.path, group.properties), ...shown.map(channelRow));
      block.open = !view.openDetails.has('closed' + key);
      block.addEventListener('toggle', () => {
        if (block.open) view.openDetails.delete('closed' + key);
        else view.openDetails.add('closed' + key);
      });
      parts.push(block);
    }
    if (!parts.length) parts.push(element('p', { class: 'empty' }, 'Nothing matches.'));
    root.replaceChildren(...parts);
  }

  // ---- the live indicator ----

  function renderState() {
    const state = view.state;
    if (!state) return;
    if (state.writing) view.sawWriter = true;
    const live = $('#live');
    let mode;
    let text;
    const last = state.modified ? 'last segment ' + timeText(state.modified) : 'no segment yet';
    const rate = Math.round(state.rate).toLocaleString('en-US') + ' values/s';
    if (!state.open) {
      mode = 'unavailable';
      text = 'file unavailable';
    } else if (view.paused) {
      mode = 'paused';
      text = 'paused \u00b7 ' + last;
    } else if (state.writing) {
      mode = 'following';
      text = '\u25cf following \u00b7 ' + last + ' \u00b7 ' + rate;
    } else {
      mode = view.sawWriter ? 'closed' : 'idle';
      text = (view.sawWriter ? 'writer closed the file' : 'not being written') + ' \u00b7 ' + last;
    }
    live.dataset.mode = mode;
    live.textContent = text;
    $('#file').textContent = view.file;
    // A notice is shown with the time the page first saw it.
    if (state.notice !== view.notice) {
      view.notice = state.notice;
      view.noticeAt = Date.now() / 1000;
    }
    const notices = [];
    if (state.notice) notices.push(state.notice + ' (' + timeText(view.noticeAt) + ')');
    const missing = state.problem === 'the file does not exist';
    if (!state.open && state.problem && !(missing && state.notice)) notices.push(state.problem);
    const notice = $('#notice');
    notice.hidden = !notices.length;
    notice.textContent = notices.join('; ');
  }

  // ---- plots ----

  function addPlot() {
    const plot = { id: view.plots.length + 1, channels: [], zoom: null, axis: null, chart: null, key: '', seq: 0,
      drawn: [], node: null, body: null, range: null, panning: false };
    const reset = element('button', { type: 'button', class: 'reset' }, 'Reset');
    const remove = element('button', { type: 'button', class: 'remove' }, 'Remove');
    plot.range = element('span', { class: 'range' });
    plot.body = element('div', { class: 'chart' }, element('p', { class: 'empty' }, 'Tick channels in the tree.'));
    plot.node = element('div', { class: 'plot', 'data-plot': String(plot.id) },
      element('div', { class: 'plot-head' }, element('span', { class: 'title' }, 'Plot ' + plot.id), plot.range,
        reset, remove), plot.body);
    plot.node.addEventListener('mousedown', () => activate(plot));
    reset.addEventListener('click', () => resetZoom(plot));
    remove.addEventListener('click', () => removePlot(plot));
    $('#plots').append(plot.node);
    view.plots.push(plot);
    activate(plot);
    return plot;
  }

  function activate(plot) {
    if (view.active === plot) return;
    view.active = plot;
    for (const other of view.plots) other.node.classList.toggle('active', other === plot);
    renderTree();
  }

  function removePlot(plot) {
    if (plot.chart) plot.chart.destroy();
    plot.node.remove();
    view.plots = view.plots.filter((other) => other !== plot);
    view.active = null;
    if (view.plots.length) activate(view.plots[view.plots.length - 1]);
    else renderTree();
  }

  function toggleChannel(path, on) {
    const plot = view.active || addPlot();
    plot.channels = plot.channels.filter((other) => other !== path);
    if (on) plot.channels.push(path);
    refreshPlot(plot);
  }

  function resetZoom(plot) {
    plot.zoom = null;
    refreshPlot(plot);
  }

  // Shows the range at once with what the plot holds, and asks for it at
  // full resolution unless `later`.
  function zoomTo(plot, min, max, later) {
    if (!(max > min)) return;
    plot.zoom = { min, max };
    if (plot.chart) plot.chart.setScale('x', { min, max });
    if (!later) refreshPlot(plot);
  }

  function chartWidth(plot) {
    return Math.max(200, plot.body.clientWidth || 800);
  }

  // One channel's answer as x and y arrays: an envelope becomes a zigzag
  // through each column's least and greatest value.
  function table(answer) {
    if (!answer.envelope) return [answer.x, answer.y];
    const xs = [];
    const ys = [];
    const width = (answer.x1 - answer.x0) / answer.lo.length;
    for (let c = 0; c < answer.lo.length; ++c) {
      if (answer.lo[c] === null) continue;
      xs.push(answer.x0 + c * width);
      ys.push(answer.lo[c]);
      xs.push(answer.x0 + (c + 0.5) * width);
      ys.push(answer.hi[c]);
    }
    return [xs, ys];
  }

  async function refreshPlot(plot) {
    const seq = ++plot.seq;
    // While the file is not open the plot keeps its last drawing.
    if (!view.tree) return;
    const shown = plot.channels.map(channelAt).filter(Boolean);
    if (!shown.length) {
      if (plot.chart) plot.chart.destroy();
      plot.chart = null;
      plot.key = '';
      plot.drawn = [];
      plot.range.textContent = '';
      plot.body.replaceChildren(element('p', { class: 'empty' }, 'Tick channels in the tree.'));
      return;
    }
    const axis = AXES.find((kind) => shown.every((channel) => channel.axes.includes(kind)));
    if (axis !== plot.axis) plot.zoom = null;
    plot.axis = axis;
    const columns = Math.min(MAX_COLUMNS, Math.round(chartWidth(plot)));
    let answers;
    try {
      answers = await Promise.all(shown.map((channel) => {
        const params = { path: channel.path, axis, columns };
        if (plot.zoom) Object.assign(params, { x0: plot.zoom.min, x1: plot.zoom.max });
        return api('/api/series', params);
      }));
    } catch (error) {
      if (seq === plot.seq) plot.range.textContent = 'cannot read: ' + error.message;
      return;
    }
    if (seq !== plot.seq) return;
    draw(plot, shown, answers);
  }

  function axisLabel(axis) {
    return axis === 'time' ? 'time' : axis === 'seconds' ? 'seconds' : 'sample index';
  }

  function chartOptions(plot, shown) {
    const units = [...new Set(shown.map((channel) => channel.unit))];
    const yAxes = units.map((unit, k) => ({
      scale: 'unit:' + unit,
      label: unit || 'value',
      side: k % 2 === 0 ? 3 : 1,
      grid: { show: k === 0 },
      size: 60,
    }));
    const names = shown.map((channel) => channel.name);
    const series = shown.map((channel, k) => {
      const twice = names.filter((name) => name === channel.name).length > 1;
      const name = twice ? channel.path : channel.name;
      return {
        label: name + (channel.unit ? ' (' + channel.unit + ')' : ''),
        scale: 'unit:' + channel.unit,
        stroke: COLORS[k % COLORS.length],
        width: 1,
        spanGaps: true,
        points: { show: false },
      };
    });
    return {
      width: chartWidth(plot),
      height: PLOT_HEIGHT,
      scales: { x: { time: plot.axis === 'time' } },
      axes: [{ label: axisLabel(plot.axis) }, ...yAxes],
      series: [{ label: axisLabel(plot.axis) }, ...series],
      cursor: { drag: { x: true, y: false, setScale: false } },
      hooks: {
        setSelect: [(chart) => {
          if (chart.select.width < 3) return;
          const min = chart.posToVal(chart.select.left, 'x');
          const max = chart.posToVal(chart.select.left + chart.select.width, 'x');
          chart.setSelect({ left: 0, top: 0, width: 0, height: 0 }, false);
          zoomTo(plot, min, max);
        }],
      },
    };
  }

  // Shift-drag pans, the wheel zooms about the pointer, double-click resets.
  function addMouse(plot, chart) {
    let pan = null;
    chart.root.addEventListener('mousedown', (event) => {
      if (!event.shiftKey || !event.target.closest('.u-over')) return;
      event.stopPropagation();
      event.preventDefault();
      pan = { x: event.clientX, min: chart.scales.x.min, max: chart.scales.x.max };
      plot.panning = true;
    }, true);
    window.addEventListener('mousemove', (event) => {
      if (!pan || plot.chart !== chart) return;
      const shift = (event.clientX - pan.x) * (pan.max - pan.min) / chart.over.clientWidth;
      chart.setScale('x', { min: pan.min - shift, max: pan.max - shift });
    });
    window.addEventListener('mouseup', () => {
      if (!pan || plot.chart !== chart) return;
      pan = null;
      plot.panning = false;
      zoomTo(plot, chart.scales.x.min, chart.scales.x.max);
    });
    let settle = null;
    chart.over.addEventListener('wheel', (event) => {
      event.preventDefault();
      const factor = event.deltaY > 0 ? WHEEL_ZOOM : 1 / WHEEL_ZOOM;
      const at = chart.posToVal(event.offsetX, 'x');
      zoomTo(plot, at - (at - chart.scales.x.min) * factor, at + (chart.scales.x.max - at) * factor, true);
      clearTimeout(settle);
      settle = setTimeout(() => refreshPlot(plot), WHEEL_SETTLE_MS);
    }, { passive: false });
    chart.root.addEventListener('dblclick', (event) => {
      event.stopPropagation();
      resetZoom(plot);
    }, true);
  }

  function draw(plot, shown, answers) {
    const data = uPlot.join(answers.map(table));
    const key = plot.axis + '|' + shown.map((channel) => channel.path + '|' + channel.unit).join('|');
    if (!plot.chart || plot.key !== key) {
      if (plot.chart) plot.chart.destroy();
      plot.body.replaceChildren();
      plot.chart = new uPlot(chartOptions(plot, shown), data, plot.body);
      plot.key = key;
      addMouse(plot, plot.chart);
    } else {
      plot.chart.setData(data, !plot.zoom);
    }
    // A pan in progress keeps the range it has reached.
    if (plot.zoom && !plot.panning) plot.chart.setScale('x', { min: plot.zoom.min, max: plot.zoom.max });
    plot.drawn = answers.map((answer) => ({ path: answer.path, envelope: answer.envelope, first: answer.first,
      last: answer.last, count: answer.count, points: answer.envelope ? answer.lo.length : answer.x.length }));
    const values = answers.reduce((sum, answer) => sum + Math.max(0, answer.last - answer.first + 1), 0);
    plot.range.textContent = (plot.zoom ? 'zoomed, ' : '') + values.toLocaleString('en-US') + ' values' +
      (answers.some((answer) => answer.envelope) ? ' (min/max per pixel)' : '');
    const counts = {};
    for (const answer of answers) counts[answer.path] = answer.last + 1;
    // Logged once the frame with the new drawing is on its way to the screen.
    requestAnimationFrame(() => {
      view.drawLog.push({ at: Date.now(), plot: plot.id, counts });
      if (view.drawLog.length > DRAW_LOG_LENGTH) view.drawLog.shift();
    });
  }

  window.addEventListener('resize', () => {
    for (const plot of view.plots) {
      if (plot.chart) plot.chart.setSize({ width: chartWidth(plot), height: PLOT_HEIGHT });
    }
  });

  // ---- following the file ----

  async function update() {
    const answer = await api('/api/tree');
    view.file = answer.file;
    view.tree = answer.tree;
    view.state = answer.state;
    renderState();
    renderTree();
    // The first channel that holds numbers is drawn from the start.
    if (view.tree && !view.startedPlot) {
      const first = channels().find((channel) => channel.numeric);
      if (first) {
        view.startedPlot = true;
        toggleChannel(first.path, true);
        renderTree();
      }
    }
    await Promise.all(view.plots.map(refreshPlot));
  }

  async function follow() {
    for (;;) {
      try {
        const state = await api('/api/state', { since: view.generation });
        view.state = state;
        renderState();
        if (state.generation !== view.generation) {
          view.generation = state.generation;
          if (!view.paused) await update();
        }
      } catch (error) {
        $('#live').dataset.mode = 'unavailable';
        $('#live').textContent = 'the view\u2019s server does not answer';
        await sleep(RETRY_MS);
      }
    }
  }

  $('#pause').addEventListener('click', () => {
    view.paused = !view.paused;
    $('#pause').textContent = view.paused ? 'Follow' : 'Pause';
    renderState();
    if (!view.paused) update().catch(() => {});
  });
  $('#add-plot').addEventListener('click', () => addPlot());
  $('#search').addEventListener('input', renderTree);

  addPlot();
  follow();
})();
